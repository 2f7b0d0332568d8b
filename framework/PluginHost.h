#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "FolderItem.h"
#include "Object.h"
#include "pluginapi.h"

namespace framework {

// The host version reported to plug-ins.
constexpr double kPluginHostVersion = 2026.0;

// A value crossing the plug-in boundary: nothing, Integer, Boolean, Double, String (bytes) or an
// object (nullptr for nil).
using PluginValue = std::variant<std::monostate, qint32, bool, double, QByteArray, ObjectPtr>;

qint32 pluginInt(const PluginValue& v); // 0 unless an Integer (or Boolean)
bool pluginBool(const PluginValue& v); // false unless a Boolean (or nonzero Integer)
QByteArray pluginString(const PluginValue& v); // empty unless a String
ObjectPtr pluginObject(const PluginValue& v); // nullptr unless an object

struct PluginClassInfo;

// A live instance of a class registered by a plug-in. It holds one reference to the instance; the
// plug-in's destructor runs when the last reference (here or inside a plug-in) goes.
class PluginInstance : public Object {
public:
    ~PluginInstance() override;
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    QString className() const;
    QStringList interfaces() const;
    // Whether the class has a method bound to this declaration, e.g. "Count() as Integer".
    bool hasMethod(const QString& declaration) const;
    // Calls the method bound to the declaration. Arguments are converted to the declared types;
    // *ok (when given) tells whether the method exists and was called.
    PluginValue call(const QString& declaration, const std::vector<PluginValue>& arguments = {}, bool* ok = nullptr);
    // The same in two steps, for callers that call one method often: a handle (nullptr when the
    // class has no such method) valid as long as the class is registered, then calls through it.
    const EMethod* findMethod(const QString& declaration) const;
    PluginValue call(const EMethod* method, const std::vector<PluginValue>& arguments = {}, bool* ok = nullptr);
    // Properties by name (ignoring case). property() gives nothing for an unknown or write-only
    // property; setProperty() is false for an unknown or read-only one.
    PluginValue property(const QString& name, bool* ok = nullptr) const;
    bool setProperty(const QString& name, const PluginValue& value);

    EObject* handle() const { return m_object; }
    // The instance data block as the plug-in laid it out (for proxies that know the layout).
    const void* instanceData() const;

private:
    friend struct PluginBoundary;
    explicit PluginInstance(EObject* adopted);
    EObject* m_object;
};
using PluginInstancePtr = std::shared_ptr<PluginInstance>;

// A host object whose methods plug-ins can find by declaration and call: progress handlers,
// streams, comparers, iterators.
class PluginMethodObject : public Object {
public:
    using Method = std::function<PluginValue(const std::vector<PluginValue>& arguments)>;
    void addMethod(const QString& declaration, Method method);
    bool hasMethod(const QString& declaration) const;

private:
    friend struct PluginBoundary;
    struct Entry {
        QString declaration;
        Method method;
    };
    const Entry* find(const QString& declaration) const;
    std::vector<Entry> m_methods;
};

// What loading one plug-in gave.
struct PluginLoadResult {
    bool loaded = false; // the library was opened and its main entry called
    int interfaceVersion = 0; // announced by the plug-in
    QStringList classes; // registered by it
    QString error; // why nothing was loaded
};

// The registry of plug-in classes. The program uses the shared host; tests may make their own
// (for instance with another version number).
class PluginHost {
public:
    explicit PluginHost(double hostVersion = kPluginHostVersion);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    double hostVersion() const { return m_version; }

    // Loads one plug-in by absolute path and calls its main entry. Libraries are never unloaded
    // once they registered a class.
    PluginLoadResult load(const QString& absolutePath);
    // Loads every "*.so" of the folder (in name order); returns the number of classes registered.
    int loadFolder(const FolderItemPtr& folder);

    QStringList classNames() const;
    bool hasClass(const QString& className) const;
    // A new instance, or nullptr when no plug-in registered the class.
    PluginInstancePtr create(const QString& className) const;

    static PluginHost& shared();

private:
    friend struct PluginBoundary;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    double m_version;
};

// Loads the plug-ins of the program's plug-in folder into the shared host (once; later calls do
// nothing). A missing folder or a plug-in that fails to load leaves the program running without
// its classes. Returns the number of classes registered.
int loadPlugins();
// An instance of a class of the shared host, or nullptr.
PluginInstancePtr createPluginInstance(const QString& className);

// Host objects and strings alive now, counted for leak checks.
int livePluginObjects();
int livePluginStrings();

// Conversions at the boundary, for typed proxies: an object as the plug-ins see it (one new
// reference, or nullptr for nullptr), and back (adopting the reference when adopt is true).
EObject* toPluginObject(const ObjectPtr& object);
ObjectPtr fromPluginObject(EObject* object, bool adopt);
void releasePluginObject(EObject* object);

// The service resolver given to plug-ins (exposed for tests).
void* resolvePluginService(const char* name);

} // namespace framework
