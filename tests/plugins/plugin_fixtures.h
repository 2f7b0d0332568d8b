#pragma once
#include <QString>

#include "framework/PluginHost.h"

namespace plugintest {

// The folder the build puts the plug-ins in.
inline QString pluginFolder() { return QStringLiteral(EYK_BIN_DIR "/plugins"); }
inline QString pluginPath(const char* name) {
    return pluginFolder() + QStringLiteral("/lib%1.so").arg(QLatin1String(name));
}

// Loads the program's plug-ins into the shared host (once; the one call the program makes) and
// tells whether the class came.
inline bool sharedClassLoaded(const char* className) {
    framework::loadPlugins();
    return framework::PluginHost::shared().hasClass(QString::fromLatin1(className));
}

// A plain object for set members.
struct Item : framework::Object {
    explicit Item(int v = 0) : value(v) {}
    int value;
};

} // namespace plugintest
