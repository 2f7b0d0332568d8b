#include "PaintScope.h"

#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "resources/EtPreferences.h"

namespace treecanvas {

void frameYield() {
    if (PaintScope::active()) return;
    framework::yieldToEventLoop();
}

QColor preferenceColour(const QString& key, const QColor& fallback) {
    QColor c;
    if (framework::parseColorText(preferenceValue(key).trimmed(), c)) return c;
    return fallback;
}

} // namespace treecanvas
