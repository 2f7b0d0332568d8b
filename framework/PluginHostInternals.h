#pragma once
// The plug-in host's own parts, shared by its sources (PluginHost.cpp, PluginHostObjects.cpp,
// PluginHostServices.cpp) and by nothing else: the host objects behind the EObject handles, method
// signatures, strings, typed calls into plug-in functions and the state of a plug-in being loaded.
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "PluginHost.h"

namespace framework {
class Picture;
}

namespace framework::pluginhost {

// Largest picture a plug-in may create (pixels): 2^28, i.e. 1 GB of 32-bit pixels.
constexpr qint64 kMaxPicturePixels = qint64(1) << 28;
constexpr int kMaxMethodArguments = 4;

enum class Kind : uint8_t { Void, Int, Bool, Dbl, Str, Obj };

struct Signature {
    QString name;
    std::vector<Kind> params;
    Kind result = Kind::Void;
    bool valid = false;
};

QString normalizeDeclaration(const QString& declaration);
Kind kindOfType(const QString& type);
// Parses a normalised declaration: "name(a as t,b as t) as r".
Signature parseSignature(const QString& normalized);

} // namespace framework::pluginhost

enum class ObjKind : uint8_t { Native, Instance, Graphics };

struct EMethod {
    framework::pluginhost::Signature sig;
    QString declaration;
    const void* owner = nullptr; // its class, or the host object it was found on
    void* function = nullptr; // a plug-in's C function
    framework::PluginMethodObject::Method host; // or a host method
};

namespace framework {
struct PluginPropertyInfo {
    QString name;
    pluginhost::Kind kind = pluginhost::Kind::Void;
    const EPropertyDefinition* def = nullptr;
};

struct PluginClassInfo {
    EClassRecord* record = nullptr;
    QString name;
    QStringList interfaces;
    QHash<QString, std::shared_ptr<EMethod>> methods; // by normalised declaration
    std::vector<PluginPropertyInfo> properties;

    const PluginPropertyInfo* property(const QString& n) const {
        for (const auto& p : properties)
            if (p.name.compare(n, Qt::CaseInsensitive) == 0) return &p;
        return nullptr;
    }
};
} // namespace framework

struct EObject {
    int32_t refs = 1;
    ObjKind kind = ObjKind::Native;
    framework::ObjectPtr native; // Native: the object; Graphics: target picture
    framework::Picture* picture = nullptr; // native as a picture, when it is one
    std::shared_ptr<framework::PluginClassInfo> cls; // Instance
    std::weak_ptr<framework::PluginInstance> wrapper; // Instance
    std::vector<std::unique_ptr<EMethod>> hostMethods; // found on a PluginMethodObject
    int descriptionLocks = 0;
    int pixelLocks = 0;
    bool fresh = false; // new picture, untouched: no conversion needed
    bool zeroed = false; // ... made of zero words (see settleFresh)
    EPixelMap pixelMap{};
};

namespace framework::pluginhost {

constexpr size_t kDataOffset = (sizeof(EObject) + 15) & ~size_t(15);

extern int g_liveObjects;
extern int g_liveStrings;
extern EObject* g_currentGraphics;

// The host objects wrapping native objects, by native object.
std::unordered_map<const framework::Object*, EObject*>& nativeMap();

// An exception thrown by host code called from a plug-in is kept per cooperative thread and thrown
// again once the plug-in has returned to the host.
std::unordered_map<void*, std::exception_ptr>& pendingExceptions();
void* currentFiberKey();
bool exceptionPending();
void rethrowPending();

void swapPixels(QImage& image, bool forceOpaque);
void settleFresh(EObject* o);
bool isPixelFormat(const QImage& image);
void lockObject(EObject* o);
void unlockObject(EObject* o);
void finishPixels(EObject* o);
EObject* wrapNative(const framework::ObjectPtr& object);

EString* buildString(const char* bytes, EInteger length);
EString* stringFromBytes(const QByteArray& b);
void lockString(EString* s);
void unlockString(EString* s);
QByteArray bytesOf(const EString* s);

// Calls a plug-in function of the given signature with arguments and result as EValues.
void dispatch(const std::vector<Kind>& params, Kind result, void* fn, EObject* self, const EValue* args, EValue* out);
// Converting values. toEValue gives a new reference for strings and objects (released with
// releaseEValue); fromEValue borrows unless adopt is set.
EValue toEValue(Kind k, const framework::PluginValue& v);
void releaseEValue(Kind k, const EValue& e);
framework::PluginValue fromEValue(Kind k, const EValue& e, bool adopt);

// The plug-in being loaded, while its main entry runs.
struct LoadingState {
    framework::PluginHost* host = nullptr;
    framework::PluginLoadResult* result = nullptr;
};
extern LoadingState g_loading;

} // namespace framework::pluginhost

namespace framework {

struct PluginHost::Impl {
    QHash<QString, std::shared_ptr<PluginClassInfo>> classes; // by lower-case name
    QStringList order;
};

// Friend of the public classes: everything that needs their private parts.
struct PluginBoundary {
    static EMethod* findHostMethod(EObject* o, const QString& key) {
        auto* host = dynamic_cast<PluginMethodObject*>(o->native.get());
        if (!host) return nullptr;
        const PluginMethodObject::Entry* e = host->find(key);
        if (!e) return nullptr;
        auto m = std::make_unique<EMethod>();
        m->sig = pluginhost::parseSignature(key);
        if (!m->sig.valid) return nullptr;
        m->declaration = key;
        m->owner = o;
        m->host = e->method;
        o->hostMethods.push_back(std::move(m));
        return o->hostMethods.back().get();
    }

    static PluginInstancePtr wrapInstance(EObject* adopted) {
        PluginInstancePtr p(new PluginInstance(adopted));
        adopted->wrapper = p;
        return p;
    }

    static EInteger registerClass(EClassRecord* record);
};

} // namespace framework
