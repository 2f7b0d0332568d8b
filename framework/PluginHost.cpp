/*
 * Loads plug-in libraries, creates instances of the classes they register and lets host code use
 * their methods and properties. Values travel as PluginValue: a method call converts them to the
 * declared kinds, goes through dispatch into the plug-in's C function, converts the result back
 * and then rethrows an exception that host code left pending meanwhile. Lifetime rests on
 * reference counts: a PluginInstance holds one reference to its EObject, which points back to it
 * only weakly. A library has to be loaded before create can find its classes in the registry.
 */
#include "PluginHostInternals.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstring>
#include <new>

using namespace framework::pluginhost;

namespace framework {

// ---- values --------------------------------------------------------------------------------

qint32 pluginInt(const PluginValue& v) {
    if (auto i = std::get_if<qint32>(&v)) return *i;
    // True counts as 1. A Double is not converted: 2.5 falls through to 0, not to 2.
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}
bool pluginBool(const PluginValue& v) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto i = std::get_if<qint32>(&v)) return *i != 0;
    return false;
}
QByteArray pluginString(const PluginValue& v) {
    if (auto b = std::get_if<QByteArray>(&v)) return *b;
    return QByteArray();
}
ObjectPtr pluginObject(const PluginValue& v) {
    if (auto o = std::get_if<ObjectPtr>(&v)) return *o;
    return nullptr;
}

// Gives the caller one new reference. An instance made by a plug-in goes back as its own handle,
// not wrapped a second time, so the plug-in gets the object it knows.
EObject* toPluginObject(const ObjectPtr& object) {
    if (!object) return nullptr;
    if (auto* inst = dynamic_cast<PluginInstance*>(object.get())) {
        lockObject(inst->handle());
        return inst->handle();
    }
    return wrapNative(object);
}

// With adopt, the caller's reference is used up on every path; without it, the count the caller
// holds stays as it was.
ObjectPtr fromPluginObject(EObject* o, bool adopt) {
    if (!o) return nullptr;
    ObjectPtr result;
    if (o->kind == ObjKind::Native) {
        // The host may read the picture from here on, so untouched pixels have to become opaque
        // first.
        settleFresh(o);
        result = o->native;
        if (adopt) unlockObject(o);
    } else if (o->kind == ObjKind::Instance) {
        // Reusing a living wrapper keeps one PluginInstance per object. That wrapper already holds
        // its own reference, so an adopted one is surplus and is dropped.
        if (auto w = o->wrapper.lock()) {
            if (adopt) unlockObject(o);
            result = w;
        } else {
            // The new wrapper releases one reference when it dies. An adopted reference serves for
            // that; a borrowed one needs another taken first.
            if (!adopt) lockObject(o);
            result = PluginBoundary::wrapInstance(o);
        }
    } else if (adopt) {
        // A graphics handle has no host object to give back: the result is nullptr, but the
        // adopted reference must still go.
        unlockObject(o);
    }
    return result;
}

void releasePluginObject(EObject* object) { unlockObject(object); }

int livePluginObjects() { return g_liveObjects; }
int livePluginStrings() { return g_liveStrings; }

// ---- PluginInstance ------------------------------------------------------------------------

PluginInstance::PluginInstance(EObject* adopted) : m_object(adopted) {}

// If this was the last reference, the plug-in's destructor runs inside this call.
PluginInstance::~PluginInstance() { unlockObject(m_object); }

QString PluginInstance::className() const { return m_object->cls->name; }
QStringList PluginInstance::interfaces() const { return m_object->cls->interfaces; }

bool PluginInstance::hasMethod(const QString& declaration) const {
    return m_object->cls->methods.contains(normalizeDeclaration(declaration));
}

// The pointer is borrowed from the class's method table and must not be deleted.
const EMethod* PluginInstance::findMethod(const QString& declaration) const {
    auto it = m_object->cls->methods.constFind(normalizeDeclaration(declaration));
    return it == m_object->cls->methods.constEnd() ? nullptr : it->get();
}

const void* PluginInstance::instanceData() const { return EInstanceData(m_object, m_object->cls->record); }

PluginValue PluginInstance::call(const QString& declaration, const std::vector<PluginValue>& arguments, bool* ok) {
    return call(findMethod(declaration), arguments, ok);
}

PluginValue PluginInstance::call(const EMethod* method, const std::vector<PluginValue>& arguments, bool* ok) {
    if (ok) *ok = false;
    // The owner check refuses a handle found on another class, whose function would expect a
    // different instance data layout.
    if (!method || !method->function || method->owner != m_object->cls.get()) return std::monostate{};
    const EMethod& m = *method;
    const size_t n = m.sig.params.size();
    EValue args[kMaxMethodArguments];
    std::memset(args, 0, sizeof args);
    // Missing arguments are passed as zero, false, a null string or nil; surplus ones are ignored.
    // With two parameters and one argument, the second is converted from an empty PluginValue.
    for (size_t i = 0; i < n; ++i)
        args[i] = toEValue(m.sig.params[i], i < arguments.size() ? arguments[i] : PluginValue());
    EValue r;
    std::memset(&r, 0, sizeof r);
    // Keep this instance alive even if the call drops the last other reference to it.
    lockObject(m_object);
    dispatch(m.sig.params, m.sig.result, m.function, m_object, args, &r);
    unlockObject(m_object);
    // Arguments are only lent for the call: a plug-in that keeps a string or object must lock it
    // itself.
    for (size_t i = 0; i < n; ++i) releaseEValue(m.sig.params[i], args[i]);
    // The result is adopted before the rethrow below, so its reference is released even when an
    // exception leaves this method.
    PluginValue result = fromEValue(m.sig.result, r, true);
    if (ok) *ok = true;
    rethrowPending();
    return result;
}

PluginValue PluginInstance::property(const QString& name, bool* ok) const {
    if (ok) *ok = false;
    const PluginPropertyInfo* p = m_object->cls->property(name);
    if (!p) return std::monostate{};
    const EPropertyDefinition& d = *p->def;
    // A standard getter has no function: the value lies in the instance data, d.param bytes from
    // its start.
    if (d.flags & EPROPERTY_STANDARD_GETTER) {
        const char* field = static_cast<const char*>(EInstanceData(m_object, m_object->cls->record)) + d.param;
        PluginValue v;
        switch (p->kind) {
        case Kind::Int: {
            EInteger i;
            std::memcpy(&i, field, sizeof i);
            v = qint32(i);
            break;
        }
        case Kind::Bool: v = *reinterpret_cast<const EBoolean*>(field) != 0; break;
        case Kind::Dbl: {
            EDouble x;
            std::memcpy(&x, field, sizeof x);
            v = x;
            break;
        }
        case Kind::Str: {
            EString* s;
            std::memcpy(&s, field, sizeof s);
            // The bytes are copied and the field keeps its reference, so the result outlives later
            // changes to the property.
            v = bytesOf(s);
            break;
        }
        default: {
            EObject* o;
            std::memcpy(&o, field, sizeof o);
            v = fromPluginObject(o, false);
            break;
        }
        }
        if (ok) *ok = true;
        return v;
    }
    if (!d.getter) return std::monostate{};
    EValue arg;
    std::memset(&arg, 0, sizeof arg);
    // The getter takes d.param as a pointer-sized argument, so one function can serve several
    // properties and tell them apart.
    arg.o = reinterpret_cast<EObject*>(d.param);
    EValue r;
    std::memset(&r, 0, sizeof r);
    dispatch({Kind::Obj}, p->kind, d.getter, m_object, &arg, &r);
    if (ok) *ok = true;
    return fromEValue(p->kind, r, true);
}

bool PluginInstance::setProperty(const QString& name, const PluginValue& value) {
    const PluginPropertyInfo* p = m_object->cls->property(name);
    if (!p) return false;
    const EPropertyDefinition& d = *p->def;
    if (d.flags & EPROPERTY_STANDARD_SETTER) {
        char* field = static_cast<char*>(EInstanceData(m_object, m_object->cls->record)) + d.param;
        EValue e = toEValue(p->kind, value); // strings and objects: the field keeps this reference
        switch (p->kind) {
        case Kind::Int: std::memcpy(field, &e.i, sizeof e.i); break;
        case Kind::Bool: *reinterpret_cast<EBoolean*>(field) = e.b; break;
        case Kind::Dbl: std::memcpy(field, &e.d, sizeof e.d); break;
        case Kind::Str: {
            EString* old;
            // The new value is in the field before the old one is released. Setting the same
            // string again is fine: toEValue has built a separate copy.
            std::memcpy(&old, field, sizeof old);
            std::memcpy(field, &e.s, sizeof e.s);
            unlockString(old);
            break;
        }
        default: {
            // Releasing the old object can run a plug-in destructor, which must already find the
            // new value in the field. If both are the same object, its count goes from 1 to 2 in
            // toEValue and back to 1 here.
            EObject* old;
            std::memcpy(&old, field, sizeof old);
            std::memcpy(field, &e.o, sizeof e.o);
            unlockObject(old);
            break;
        }
        }
        return true;
    }
    if (!d.setter) return false;
    EValue args[2];
    std::memset(args, 0, sizeof args);
    args[0].o = reinterpret_cast<EObject*>(d.param);
    args[1] = toEValue(p->kind, value);
    dispatch({Kind::Obj, p->kind}, Kind::Void, d.setter, m_object, args, nullptr);
    releaseEValue(p->kind, args[1]);
    rethrowPending();
    return true;
}

// ---- PluginMethodObject --------------------------------------------------------------------

void PluginMethodObject::addMethod(const QString& declaration, Method method) {
    const QString key = normalizeDeclaration(declaration);
    // A second method for the same declaration replaces the first. Handles that findHostMethod
    // made earlier hold their own copy of the function and keep calling the old one.
    for (auto& e : m_methods) {
        if (e.declaration == key) {
            e.method = std::move(method);
            return;
        }
    }
    m_methods.push_back({key, std::move(method)});
}

bool PluginMethodObject::hasMethod(const QString& declaration) const {
    return find(normalizeDeclaration(declaration)) != nullptr;
}

// Expects a normalised key. The pointer is valid only until addMethod next grows the vector.
const PluginMethodObject::Entry* PluginMethodObject::find(const QString& normalized) const {
    for (const auto& e : m_methods)
        if (e.declaration == normalized) return &e;
    return nullptr;
}

// ---- PluginHost ----------------------------------------------------------------------------

PluginHost::PluginHost(double hostVersion) : m_impl(std::make_unique<Impl>()), m_version(hostVersion) {}
PluginHost::~PluginHost() = default;

PluginHost& PluginHost::shared() {
    static auto* host = new PluginHost; // lives as long as the plug-ins it loaded
    return *host;
}

PluginLoadResult PluginHost::load(const QString& absolutePath) {
    PluginLoadResult result;
    const QFileInfo info(absolutePath);
    if (!info.isAbsolute() || !info.isFile()) {
        result.error = QStringLiteral("not a plug-in file: %1").arg(absolutePath);
        return result;
    }
    // An absolute path: the loader searches no library path or working directory for it.
    void* handle = ::dlopen(QFile::encodeName(info.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        result.error = QString::fromLocal8Bit(::dlerror());
        return result;
    }
    auto main = reinterpret_cast<EPluginMainFunc>(::dlsym(handle, EYK_PLUGIN_MAIN_SYMBOL));
    if (!main) {
        result.error = QStringLiteral("%1 has no plug-in entry").arg(info.fileName());
        ::dlclose(handle);
        return result;
    }
    // g_loading points at the local result, so it must be put back before returning. Restoring the
    // saved state, rather than clearing it, lets one plug-in's main entry load another.
    const LoadingState saved = g_loading;
    g_loading.host = this;
    g_loading.result = &result;
    main(&resolvePluginService);
    g_loading = saved;
    result.loaded = true;
    if (result.classes.isEmpty()) ::dlclose(handle); // nothing of it is referenced
    return result;
}

int PluginHost::loadFolder(const FolderItemPtr& folder) {
    if (!folder) return 0;
    const QDir dir(folder->path());
    if (!dir.isAbsolute() || !dir.exists()) return 0;
    int count = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name)) {
        const PluginLoadResult r = load(dir.absoluteFilePath(name));
        // A failed plug-in adds no classes to the count and does not stop the others.
        if (!r.loaded) qWarning("Plug-in %s not loaded: %s", qPrintable(name), qPrintable(r.error));
        count += int(r.classes.size());
    }
    return count;
}

QStringList PluginHost::classNames() const { return m_impl->order; }

bool PluginHost::hasClass(const QString& className) const { return m_impl->classes.contains(className.toLower()); }

PluginInstancePtr PluginHost::create(const QString& className) const {
    auto it = m_impl->classes.constFind(className.toLower());
    if (it == m_impl->classes.constEnd()) return nullptr;
    const std::shared_ptr<PluginClassInfo>& cls = *it;
    // One block holds the EObject and, from kDataOffset on, the plug-in's data. The offset is
    // rounded up to 16: an EObject of 200 bytes would put the data at 208. destroyObject frees the
    // block with the same alignment.
    void* mem = ::operator new(kDataOffset + cls->record->dataSize, std::align_val_t(16), std::nothrow);
    if (!mem) return nullptr;
    auto* o = new (mem) EObject;
    o->kind = ObjKind::Instance;
    o->cls = cls;
    // String and object fields must start as null, because setProperty releases whatever the field
    // held before.
    std::memset(static_cast<char*>(mem) + kDataOffset, 0, cls->record->dataSize);
    ++g_liveObjects;
    // The wrapper takes over the initial reference before the constructor runs. A constructor that
    // passes its object to the host then meets this wrapper, and an exception rethrown below
    // destroys the instance through p.
    PluginInstancePtr p = PluginBoundary::wrapInstance(o);
    if (cls->record->constructor) cls->record->constructor(o);
    rethrowPending();
    return p;
}

int loadPlugins() {
    static bool loaded = false;
    static int count = 0;
    if (loaded) return count;
    // Set before loading, so a call made while the folder is being loaded returns at once instead
    // of starting again.
    loaded = true;
    count = PluginHost::shared().loadFolder(pluginsFolder());
    return count;
}

PluginInstancePtr createPluginInstance(const QString& className) { return PluginHost::shared().create(className); }

} // namespace framework
