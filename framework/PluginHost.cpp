#include "PluginHost.h"

#include "Parallel.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <dlfcn.h>
#include <sys/mman.h>

#include <cstring>
#include <algorithm>
#include <exception>
#include <new>
#include <system_error>

#include <unordered_map>
#include <utility>

#include "Picture.h"
#include "Thread.h"

namespace {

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

QString normalizeDeclaration(const QString& declaration) {
    const QString s = declaration.simplified().toLower();
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ')) {
            const QChar prev = out.isEmpty() ? QChar() : out.back();
            const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
            if (prev == QLatin1Char('(') || prev == QLatin1Char(',') || next == QLatin1Char('(') ||
                next == QLatin1Char(')') || next == QLatin1Char(','))
                continue;
        }
        out += c;
    }
    return out;
}

Kind kindOfType(const QString& type) {
    const QString t = type.trimmed();
    if (t == QLatin1String("integer") || t == QLatin1String("int32")) return Kind::Int;
    if (t == QLatin1String("boolean")) return Kind::Bool;
    if (t == QLatin1String("double") || t == QLatin1String("single")) return Kind::Dbl;
    if (t == QLatin1String("string")) return Kind::Str;
    return Kind::Obj;
}

// Parses a normalised declaration: "name(a as t,b as t) as r".
Signature parseSignature(const QString& normalized) {
    Signature sig;
    const qsizetype open = normalized.indexOf(QLatin1Char('('));
    QString rest;
    if (open < 0) {
        const qsizetype as = normalized.indexOf(QLatin1String(" as "));
        sig.name = as < 0 ? normalized : normalized.left(as);
        rest = as < 0 ? QString() : normalized.mid(as);
    } else {
        const qsizetype close = normalized.indexOf(QLatin1Char(')'), open);
        if (close < 0) return sig;
        sig.name = normalized.left(open);
        const QString params = normalized.mid(open + 1, close - open - 1);
        if (!params.isEmpty()) {
            for (const QString& p : params.split(QLatin1Char(','))) {
                const qsizetype as = p.lastIndexOf(QLatin1String(" as "));
                if (as < 0) return sig;
                sig.params.push_back(kindOfType(p.mid(as + 4)));
            }
        }
        rest = normalized.mid(close + 1);
    }
    rest = rest.trimmed();
    if (!rest.isEmpty()) {
        if (!rest.startsWith(QLatin1String("as "))) return sig;
        sig.result = kindOfType(rest.mid(3));
    }
    sig.valid = !sig.name.isEmpty() && int(sig.params.size()) <= kMaxMethodArguments;
    return sig;
}

} // namespace

// ---- host objects --------------------------------------------------------------------------

enum class ObjKind : uint8_t { Native, Instance, Graphics };

struct EMethod {
    Signature sig;
    QString declaration;
    const void* owner = nullptr; // its class, or the host object it was found on
    void* function = nullptr; // a plug-in's C function
    framework::PluginMethodObject::Method host; // or a host method
};

namespace framework {
struct PluginPropertyInfo {
    QString name;
    Kind kind = Kind::Void;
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

namespace {

constexpr size_t kDataOffset = (sizeof(EObject) + 15) & ~size_t(15);

int g_liveObjects = 0;
int g_liveStrings = 0;

// Never destroyed: objects may be released by other static destructors at program end.
std::unordered_map<const framework::Object*, EObject*>& nativeMap() {
    static auto* m = new std::unordered_map<const framework::Object*, EObject*>;
    return *m;
}

EObject* g_currentGraphics = nullptr;

// An exception thrown by host code called from a plug-in is kept here (per cooperative thread)
// and thrown again once the plug-in has returned to the host; it never unwinds plug-in frames.
std::unordered_map<void*, std::exception_ptr>& pendingExceptions() {
    static auto* m = new std::unordered_map<void*, std::exception_ptr>;
    return *m;
}
void* currentFiberKey() { return framework::Thread::current(); }
bool exceptionPending() {
    auto& m = pendingExceptions();
    return !m.empty() && m.count(currentFiberKey());
}
void rethrowPending() {
    auto& m = pendingExceptions();
    if (m.empty()) return;
    auto it = m.find(currentFiberKey());
    if (it == m.end()) return;
    std::exception_ptr e = it->second;
    m.erase(it);
    std::rethrow_exception(e);
}

// 32-bit pixels: the picture keeps 0xAARRGGBB words (bytes B, G, R, A in memory); plug-ins see the
// bytes pad, R, G, B. Both directions are a byte swap; opaque formats get their alpha back.
template <bool ForceOpaque>
void swapRow(uint32_t* row, int n) {
    for (int x = 0; x < n; ++x) row[x] = __builtin_bswap32(row[x]) | (ForceOpaque ? 0xff000000u : 0u);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
template <bool ForceOpaque>
__attribute__((target("avx2"), optimize("tree-vectorize"))) void swapRowAvx2(uint32_t* row, int n) {
    for (int x = 0; x < n; ++x) row[x] = __builtin_bswap32(row[x]) | (ForceOpaque ? 0xff000000u : 0u);
}
#endif

void swapPixels(QImage& image, bool forceOpaque) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return;
    void (*swap)(uint32_t*, int) = forceOpaque ? &swapRow<true> : &swapRow<false>;
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    if (__builtin_cpu_supports("avx2")) swap = forceOpaque ? &swapRowAvx2<true> : &swapRowAvx2<false>;
#endif
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    auto band = [=](int from, int to) {
        for (int y = from; y < to; ++y) swap(reinterpret_cast<uint32_t*>(bits + y * bpl), w);
    };
    // A large picture is a memory-bound pass of 100 MB and more: share it among a few threads.
    if (qint64(w) * h < (qint64(1) << 21)) {
        band(0, h);
        return;
    }
    framework::parallelRanges(size_t(h), 1, [&](size_t from, size_t to) { band(int(from), int(to)); });
}

// A new picture whose pixels no plug-in has written yet: make it plain opaque pixels before anything
// else reads or draws it (mapped pictures start as zero words, which lack the opaque alpha).
void settleFresh(EObject* o) {
    if (!o || !o->fresh || o->pixelLocks > 0 || !o->picture) return;
    o->fresh = false;
    if (o->zeroed) o->picture->image().fill(0xff000000u);
    o->zeroed = false;
}

bool isPixelFormat(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return !image.isNull();
    default: return false;
    }
}

void destroyObject(EObject* o);

void lockObject(EObject* o) {
    if (o) ++o->refs;
}
void unlockObject(EObject* o) {
    if (!o) return;
    if (--o->refs > 0) return;
    destroyObject(o);
}

void finishPixels(EObject* o) {
    if (o->pixelLocks > 0 && o->picture) {
        QImage& img = o->picture->image();
        swapPixels(img, img.format() == QImage::Format_RGB32);
    }
    o->pixelLocks = 0;
    o->pixelMap.baseAddress = nullptr;
}

void destroyObject(EObject* o) {
    if (g_currentGraphics == o) g_currentGraphics = nullptr;
    if (o->kind == ObjKind::Instance) {
        o->refs = 1; // the destructor may hand the instance around; it is going regardless
        if (o->cls && o->cls->record->destructor) o->cls->record->destructor(o);
        o->~EObject();
        ::operator delete(static_cast<void*>(o), std::align_val_t(16));
    } else {
        if (o->kind == ObjKind::Native) {
            finishPixels(o);
            nativeMap().erase(o->native.get());
        }
        delete o;
    }
    --g_liveObjects;
}

EObject* wrapNative(const framework::ObjectPtr& object) {
    auto& map = nativeMap();
    auto it = map.find(object.get());
    if (it != map.end()) {
        lockObject(it->second);
        return it->second;
    }
    auto* o = new EObject;
    o->kind = ObjKind::Native;
    o->native = object;
    o->picture = dynamic_cast<framework::Picture*>(object.get());
    o->pixelMap.hostPrivate[0] = reinterpret_cast<intptr_t>(o);
    map.emplace(object.get(), o);
    ++g_liveObjects;
    return o;
}

// ---- strings -------------------------------------------------------------------------------

EString* buildString(const char* bytes, EInteger length) {
    if (length < 0 || (length > 0 && !bytes)) return nullptr;
    void* mem = std::malloc(sizeof(EString) + size_t(length) + 1);
    if (!mem) return nullptr;
    auto* s = static_cast<EString*>(mem);
    char* data = static_cast<char*>(mem) + sizeof(EString);
    if (length > 0) std::memcpy(data, bytes, size_t(length));
    data[length] = 0;
    s->hostPrivate[0] = 1;
    s->hostPrivate[1] = 0;
    s->length = length;
    s->reserved = 0;
    s->bytes = data;
    ++g_liveStrings;
    return s;
}
EString* stringFromBytes(const QByteArray& b) {
    if (b.size() > 0x7fffffff) return nullptr;
    return buildString(b.constData(), EInteger(b.size()));
}
void lockString(EString* s) {
    if (s) ++s->hostPrivate[0];
}
void unlockString(EString* s) {
    if (!s) return;
    if (--s->hostPrivate[0] > 0) return;
    --g_liveStrings;
    std::free(s);
}
QByteArray bytesOf(const EString* s) {
    if (!s) return QByteArray();
    return QByteArray(s->bytes, s->length);
}

// ---- typed calls into plug-in functions -----------------------------------------------------

template <class T>
T argAs(const EValue& v) {
    if constexpr (std::is_same_v<T, EInteger>)
        return v.i;
    else if constexpr (std::is_same_v<T, EBoolean>)
        return v.b;
    else if constexpr (std::is_same_v<T, EDouble>)
        return v.d;
    else {
        void* p;
        std::memcpy(&p, &v, sizeof p);
        return p;
    }
}

template <class R>
void storeResult(EValue* out, R r) {
    if constexpr (std::is_same_v<R, EInteger>)
        out->i = r;
    else if constexpr (std::is_same_v<R, EBoolean>)
        out->b = r;
    else if constexpr (std::is_same_v<R, EDouble>)
        out->d = r;
    else
        std::memcpy(out, &r, sizeof r);
}

template <class R, class... A, size_t... I>
void callWith(void* fn, EObject* self, const EValue* args, EValue* out, std::index_sequence<I...>) {
    auto f = reinterpret_cast<R (*)(EObject*, A...)>(fn);
    if constexpr (std::is_void_v<R>) {
        f(self, argAs<A>(args[I])...);
    } else {
        R r = f(self, argAs<A>(args[I])...);
        storeResult<R>(out, r);
    }
}

template <class R, class... A>
void dispatchArgs(const Kind* params, size_t n, void* fn, EObject* self, const EValue* args, EValue* out) {
    if constexpr (sizeof...(A) < kMaxMethodArguments) {
        if (sizeof...(A) < n) {
            switch (params[sizeof...(A)]) {
            case Kind::Int: return dispatchArgs<R, A..., EInteger>(params, n, fn, self, args, out);
            case Kind::Bool: return dispatchArgs<R, A..., EBoolean>(params, n, fn, self, args, out);
            case Kind::Dbl: return dispatchArgs<R, A..., EDouble>(params, n, fn, self, args, out);
            default: return dispatchArgs<R, A..., void*>(params, n, fn, self, args, out);
            }
        }
    }
    callWith<R, A...>(fn, self, args, out, std::index_sequence_for<A...>{});
}

void dispatch(const std::vector<Kind>& params, Kind result, void* fn, EObject* self, const EValue* args, EValue* out) {
    switch (result) {
    case Kind::Void: return dispatchArgs<void>(params.data(), params.size(), fn, self, args, out);
    case Kind::Int: return dispatchArgs<EInteger>(params.data(), params.size(), fn, self, args, out);
    case Kind::Bool: return dispatchArgs<EBoolean>(params.data(), params.size(), fn, self, args, out);
    case Kind::Dbl: return dispatchArgs<EDouble>(params.data(), params.size(), fn, self, args, out);
    default: return dispatchArgs<void*>(params.data(), params.size(), fn, self, args, out);
    }
}

// Converting values. toEValue gives a new reference for strings and objects (released with
// releaseEValue); fromEValue borrows unless adopt is set.
EValue toEValue(Kind k, const framework::PluginValue& v) {
    EValue e;
    std::memset(&e, 0, sizeof e);
    switch (k) {
    case Kind::Int: e.i = framework::pluginInt(v); break;
    case Kind::Bool: e.b = framework::pluginBool(v) ? 1 : 0; break;
    case Kind::Dbl:
        if (auto d = std::get_if<double>(&v))
            e.d = *d;
        else
            e.d = framework::pluginInt(v);
        break;
    case Kind::Str:
        if (auto b = std::get_if<QByteArray>(&v)) e.s = stringFromBytes(*b);
        break;
    case Kind::Obj: e.o = framework::toPluginObject(framework::pluginObject(v)); break;
    default: break;
    }
    return e;
}
void releaseEValue(Kind k, const EValue& e) {
    if (k == Kind::Str)
        unlockString(e.s);
    else if (k == Kind::Obj)
        unlockObject(e.o);
}
framework::PluginValue fromEValue(Kind k, const EValue& e, bool adopt) {
    switch (k) {
    case Kind::Int: return qint32(e.i);
    case Kind::Bool: return e.b != 0;
    case Kind::Dbl: return e.d;
    case Kind::Str: {
        QByteArray b = bytesOf(e.s);
        if (adopt) unlockString(e.s);
        return b;
    }
    case Kind::Obj: return framework::fromPluginObject(e.o, adopt);
    default: return std::monostate{};
    }
}

// ---- services ------------------------------------------------------------------------------

struct LoadingState {
    framework::PluginHost* host = nullptr;
    framework::PluginLoadResult* result = nullptr;
};
LoadingState g_loading;

void svcRegisterPluginVersion(EInteger version) {
    if (g_loading.result) g_loading.result->interfaceVersion = version;
}

EDouble svcHostVersion() {
    return g_loading.host ? g_loading.host->hostVersion() : framework::PluginHost::shared().hostVersion();
}

EInteger svcRegisterClass(EClassRecord* record); // needs the host's internals: below

void svcLockObject(EObject* o) { lockObject(o); }
void svcUnlockObject(EObject* o) { unlockObject(o); }
EString* svcBuildString(const char* bytes, EInteger length) { return buildString(bytes, length); }
void svcLockString(EString* s) { lockString(s); }
void svcUnlockString(EString* s) { unlockString(s); }


} // namespace

namespace framework {

// Friend of the public classes: everything that needs their private parts.
struct PluginBoundary {
    static EMethod* findHostMethod(EObject* o, const QString& key) {
        auto* host = dynamic_cast<PluginMethodObject*>(o->native.get());
        if (!host) return nullptr;
        const PluginMethodObject::Entry* e = host->find(key);
        if (!e) return nullptr;
        auto m = std::make_unique<EMethod>();
        m->sig = parseSignature(key);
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

namespace {

// A method of a plug-in class comes from its class record; one of a host object is made on first
// request and kept with the object's boundary wrapper.
EMethod* svcFindMethod(EObject* o, const char* declaration) {
    if (!o || !declaration) return nullptr;
    const QString key = normalizeDeclaration(QString::fromUtf8(declaration));
    if (o->kind == ObjKind::Instance) {
        auto it = o->cls->methods.constFind(key);
        return it == o->cls->methods.constEnd() ? nullptr : it->get();
    }
    if (o->kind != ObjKind::Native) return nullptr;
    for (const auto& m : o->hostMethods)
        if (m->declaration == key) return m.get();
    return framework::PluginBoundary::findHostMethod(o, key);
}

EInteger svcCallMethod(EObject* o, EMethod* m, const EValue* args, EValue* result) {
    if (!o || !m) return 0;
    // A method runs only on the kind of object it was found on.
    const void* owner = o->kind == ObjKind::Instance ? static_cast<const void*>(o->cls.get()) : o;
    if (m->owner != owner) return 0;
    const size_t n = m->sig.params.size();
    if (n > 0 && !args) return 0;
    if (m->function) {
        EValue r;
        std::memset(&r, 0, sizeof r);
        dispatch(m->sig.params, m->sig.result, m->function, o, args, &r);
        if (result)
            *result = r;
        else
            releaseEValue(m->sig.result, r);
        return 1;
    }
    if (!m->host || exceptionPending()) return 0;
    std::vector<framework::PluginValue> values;
    values.reserve(n);
    for (size_t i = 0; i < n; ++i) values.push_back(fromEValue(m->sig.params[i], args[i], false));
    framework::PluginValue r;
    try {
        r = m->host(values);
    } catch (...) {
        pendingExceptions()[currentFiberKey()] = std::current_exception();
        return 0;
    }
    if (m->sig.result != Kind::Void) {
        EValue e = toEValue(m->sig.result, r);
        if (result)
            *result = e;
        else
            releaseEValue(m->sig.result, e);
    }
    return 1;
}

void unmapPixels(void* info) {
    auto* block = static_cast<std::pair<void*, size_t>*>(info);
    ::munmap(block->first, block->second);
    delete block;
}

// Large pictures get their pixels straight from the kernel: already zero (black in both pixel
// forms, so no fill and no conversion is needed before a plug-in writes them) and, where the system
// allows it, in huge pages, which spares most of the page faults of a fresh 100 MB picture.
QImage mappedImage(int width, int height) {
    const qsizetype bpl = qsizetype(width) * 4;
    const size_t size = size_t(bpl) * size_t(height);
    void* mem = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return QImage();
#ifdef MADV_HUGEPAGE
    ::madvise(mem, size, MADV_HUGEPAGE);
#endif
    auto* block = new std::pair<void*, size_t>(mem, size);
    QImage img(static_cast<uchar*>(mem), width, height, bpl, QImage::Format_RGB32, &unmapPixels, block);
    if (img.isNull()) unmapPixels(block);
    return img;
}

constexpr qint64 kMappedPictureBytes = qint64(1) << 20;

EObject* svcNewPicture(EInteger width, EInteger height, EInteger depth) {
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPicturePixels) return nullptr;
    if (depth <= 0 || depth > 32) depth = 32;
    std::shared_ptr<framework::Picture> pic;
    const bool mapped = qint64(width) * height * 4 >= kMappedPictureBytes;
    try {
        if (mapped) {
            QImage img = mappedImage(width, height);
            if (img.isNull()) return nullptr;
            pic = std::make_shared<framework::Picture>(std::move(img));
        } else {
            pic = std::make_shared<framework::Picture>(width, height, depth); // white paper
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (pic->image().isNull()) return nullptr;
    framework::Picture::setDefaultResolution(pic->image());
    EObject* o = wrapNative(pic);
    o->fresh = true; // black or white: reads the same in both pixel forms
    o->zeroed = mapped;
    return o;
}

EInteger svcLockPictureDescription(EObject* o, EPictureDescription* d) {
    if (!o || !d || o->kind != ObjKind::Native || !o->picture) return 0;
    std::memset(d, 0, sizeof *d);
    const QImage& img = o->picture->image();
    const bool pixels = isPixelFormat(img);
    d->kind = pixels ? EPICTURE_KIND_PIXELMAP : EPICTURE_KIND_DRAWING;
    d->width = img.width();
    d->height = img.height();
    if (pixels) {
        o->pixelMap.width = img.width();
        o->pixelMap.height = img.height();
        o->pixelMap.bitsPerPixel = 32;
        o->pixelMap.rowBytes = int32_t(img.bytesPerLine());
        o->pixelMap.hostPrivate[0] = reinterpret_cast<intptr_t>(o);
        d->pixelMap = &o->pixelMap;
    }
    d->hostPrivate[0] = reinterpret_cast<intptr_t>(o);
    ++o->descriptionLocks;
    return 1;
}

void svcUnlockPictureDescription(EObject* o, EPictureDescription* d) {
    if (!o || o->descriptionLocks <= 0) return;
    --o->descriptionLocks;
    if (d) d->pixelMap = nullptr;
}

EInteger svcLockPixels(EPixelMap* pm, EInteger /*flags*/) {
    if (!pm) return 0;
    auto* o = reinterpret_cast<EObject*>(pm->hostPrivate[0]);
    if (!o || o->kind != ObjKind::Native || !o->picture || pm != &o->pixelMap) return 0;
    QImage& img = o->picture->image();
    if (!isPixelFormat(img)) return 0;
    if (o->pixelLocks == 0) {
        uchar* bits = img.bits(); // detaches a shared image
        if (!bits) return 0;
        if (!o->fresh) swapPixels(img, false);
        o->fresh = false;
        o->zeroed = false;
        pm->baseAddress = bits;
        pm->rowBytes = int32_t(img.bytesPerLine());
        pm->bitsPerPixel = 32;
        pm->width = img.width();
        pm->height = img.height();
    }
    ++o->pixelLocks;
    return 1;
}

void svcUnlockPixels(EPixelMap* pm) {
    if (!pm) return;
    auto* o = reinterpret_cast<EObject*>(pm->hostPrivate[0]);
    if (!o || pm != &o->pixelMap || o->pixelLocks <= 0) return;
    if (o->pixelLocks == 1)
        finishPixels(o);
    else
        --o->pixelLocks;
}

EObject* svcPictureGraphics(EObject* pic) {
    if (!pic || pic->kind != ObjKind::Native || !pic->picture) return nullptr;
    auto* g = new EObject;
    g->kind = ObjKind::Graphics;
    g->native = pic->native;
    g->picture = pic->picture;
    ++g_liveObjects;
    return g;
}

void svcSetCurrentGraphics(EObject* g) { g_currentGraphics = (g && g->kind == ObjKind::Graphics) ? g : nullptr; }

bool pixelsBusy(framework::Picture* p) {
    auto& map = nativeMap();
    auto it = map.find(p);
    return it != map.end() && it->second->pixelLocks > 0;
}

void drawInto(framework::Picture* target, EObject* pic, const ERect16* src, const ERect16* dst) {
    if (!target || !pic || !pic->picture || !dst) return;
    auto entry = nativeMap().find(target);
    if (entry != nativeMap().end()) settleFresh(entry->second);
    settleFresh(pic);
    if (pixelsBusy(target) || pixelsBusy(pic->picture)) return;
    QImage& t = target->image();
    if (t.isNull()) return;
    const QRect d(dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top);
    if (d.width() <= 0 || d.height() <= 0) return;
    const QImage source = pic->picture->composed();
    QPainter painter(&t);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (src) {
        const QRect s(src->left, src->top, src->right - src->left, src->bottom - src->top);
        painter.drawImage(d, source, s);
    } else {
        painter.drawImage(d, source);
    }
}

void svcDrawPicture(EObject* pic, const ERect16* dst) {
    if (g_currentGraphics) drawInto(g_currentGraphics->picture, pic, nullptr, dst);
}

void svcGraphicsDrawPicture(EObject* g, EObject* pic, const ERect16* src, const ERect16* dst) {
    if (g && g->kind == ObjKind::Graphics) drawInto(g->picture, pic, src, dst);
}

EObject* svcPictureMask(EObject* pic, EBoolean create) {
    if (!pic || pic->kind != ObjKind::Native || !pic->picture) return nullptr;
    if (!create && !pic->picture->hasMask()) return nullptr;
    framework::PicturePtr m = pic->picture->mask();
    return m ? wrapNative(m) : nullptr;
}

bool resolutionProperty(const QString& name, bool* horizontal) {
    if (name.compare(QLatin1String("HorizontalResolution"), Qt::CaseInsensitive) == 0)
        *horizontal = true;
    else if (name.compare(QLatin1String("VerticalResolution"), Qt::CaseInsensitive) == 0)
        *horizontal = false;
    else
        return false;
    return true;
}

EInteger svcSetIntegerProperty(EObject* o, const char* cname, EInteger value) {
    if (!o || !cname) return 0;
    const QString name = QString::fromUtf8(cname);
    if (o->kind == ObjKind::Native && o->picture) {
        bool horizontal;
        if (!resolutionProperty(name, &horizontal) || value <= 0) return 0;
        const int dpm = qRound(value / 0.0254);
        if (horizontal)
            o->picture->image().setDotsPerMeterX(dpm);
        else
            o->picture->image().setDotsPerMeterY(dpm);
        return 1;
    }
    if (o->kind == ObjKind::Instance) {
        auto w = o->wrapper.lock();
        if (!w) return 0;
        const auto* p = o->cls->property(name);
        if (!p || (p->kind != Kind::Int && p->kind != Kind::Bool)) return 0;
        return w->setProperty(name, p->kind == Kind::Int ? framework::PluginValue(qint32(value))
                                                         : framework::PluginValue(value != 0))
                   ? 1
                   : 0;
    }
    return 0;
}

EInteger svcGetIntegerProperty(EObject* o, const char* cname, EInteger* value) {
    if (!o || !cname || !value) return 0;
    const QString name = QString::fromUtf8(cname);
    if (o->kind == ObjKind::Native && o->picture) {
        bool horizontal;
        if (!resolutionProperty(name, &horizontal)) return 0;
        const QImage& img = o->picture->image();
        *value = qRound((horizontal ? img.dotsPerMeterX() : img.dotsPerMeterY()) * 0.0254);
        return 1;
    }
    if (o->kind == ObjKind::Instance) {
        const auto* p = o->cls->property(name);
        if (!p || (p->kind != Kind::Int && p->kind != Kind::Bool)) return 0;
        auto w = o->wrapper.lock();
        framework::PluginInstancePtr temp;
        if (!w) {
            lockObject(o);
            temp = framework::PluginBoundary::wrapInstance(o);
            w = temp;
        }
        bool ok = false;
        framework::PluginValue v = w->property(name, &ok);
        if (!ok) return 0;
        *value = framework::pluginInt(v);
        return 1;
    }
    return 0;
}

bool copyUtf8(const QString& s, char* out, size_t size) {
    const QByteArray b = s.toUtf8();
    if (size_t(b.size()) + 1 > size) return false;
    std::memcpy(out, b.constData(), size_t(b.size()));
    out[b.size()] = 0;
    return true;
}

framework::FolderItem* folderOf(EObject* o) {
    if (!o || o->kind != ObjKind::Native) return nullptr;
    return dynamic_cast<framework::FolderItem*>(o->native.get());
}

EInteger svcFolderItemFileSpec(EObject* o, EFileSpec* fileSpec) {
    auto* f = folderOf(o);
    if (!f || !fileSpec || f->path().isEmpty()) return 0;
    return copyUtf8(f->path(), fileSpec->path, sizeof fileSpec->path) ? 1 : 0;
}

EInteger svcFolderItemFileRef(EObject* o, EFileRef* ref, EInteger* missing, char* name, EInteger nameSize) {
    auto* f = folderOf(o);
    if (!f || !ref || f->path().isEmpty()) return 0;
    const QFileInfo info(f->path());
    if (info.exists()) {
        if (!copyUtf8(info.canonicalFilePath(), ref->path, sizeof ref->path)) return 0;
        if (missing) *missing = 0;
        if (name && nameSize > 0) name[0] = 0;
        return 1;
    }
    const QString parent = info.absoluteDir().canonicalPath();
    if (parent.isEmpty() || !name || nameSize <= 0) return 0;
    if (!copyUtf8(parent, ref->path, sizeof ref->path)) return 0;
    if (!copyUtf8(info.fileName(), name, size_t(nameSize))) return 0;
    if (missing) *missing = 1;
    return 1;
}

} // namespace

// ---- registration --------------------------------------------------------------------------

namespace framework {

struct PluginHost::Impl {
    QHash<QString, std::shared_ptr<PluginClassInfo>> classes; // by lower-case name
    QStringList order;
};

EInteger PluginBoundary::registerClass(EClassRecord* record) {
    PluginHost* host = g_loading.host;
    if (!host || !record || record->version != EYK_CLASS_RECORD_VERSION || !record->name) return 0;
    const QString name = QString::fromUtf8(record->name);
    const QString key = name.toLower();
    if (name.isEmpty() || host->m_impl->classes.contains(key)) return 0;
    auto info = std::make_shared<PluginClassInfo>();
    info->record = record;
    info->name = name;
    if (record->interfaces)
        for (const QString& i : QString::fromUtf8(record->interfaces).split(QLatin1Char(','), Qt::SkipEmptyParts))
            info->interfaces << i.trimmed();
    for (size_t i = 0; i < record->methodCount; ++i) {
        const EMethodDefinition& d = record->methods[i];
        if (!d.declaration || !d.function) return 0;
        auto m = std::make_shared<EMethod>();
        m->declaration = normalizeDeclaration(QString::fromUtf8(d.declaration));
        m->sig = parseSignature(m->declaration);
        if (!m->sig.valid) return 0;
        m->function = d.function;
        m->owner = info.get();
        info->methods.insert(m->declaration, m);
    }
    for (size_t i = 0; i < record->propertyCount; ++i) {
        const EPropertyDefinition& d = record->properties[i];
        if (!d.name || !d.type) return 0;
        PluginPropertyInfo p;
        p.name = QString::fromUtf8(d.name);
        p.kind = kindOfType(QString::fromUtf8(d.type).toLower());
        p.def = &d;
        info->properties.push_back(p);
    }
    record->dataOffset = kDataOffset;
    host->m_impl->classes.insert(key, info);
    host->m_impl->order << name;
    if (g_loading.result) g_loading.result->classes << name;
    return 1;
}

} // namespace framework

namespace {
EInteger svcRegisterClass(EClassRecord* record) { return framework::PluginBoundary::registerClass(record); }
} // namespace

namespace framework {

void* resolvePluginService(const char* name) {
    if (!name) return nullptr;
    static const std::unordered_map<std::string, void*> services = {
        {SERVICE_REGISTER_PLUGIN_VERSION, reinterpret_cast<void*>(&svcRegisterPluginVersion)},
        {SERVICE_HOST_VERSION, reinterpret_cast<void*>(&svcHostVersion)},
        {SERVICE_REGISTER_CLASS, reinterpret_cast<void*>(&svcRegisterClass)},
        {SERVICE_LOCK_OBJECT, reinterpret_cast<void*>(&svcLockObject)},
        {SERVICE_UNLOCK_OBJECT, reinterpret_cast<void*>(&svcUnlockObject)},
        {SERVICE_BUILD_STRING, reinterpret_cast<void*>(&svcBuildString)},
        {SERVICE_LOCK_STRING, reinterpret_cast<void*>(&svcLockString)},
        {SERVICE_UNLOCK_STRING, reinterpret_cast<void*>(&svcUnlockString)},
        {SERVICE_FIND_METHOD, reinterpret_cast<void*>(&svcFindMethod)},
        {SERVICE_CALL_METHOD, reinterpret_cast<void*>(&svcCallMethod)},
        {SERVICE_NEW_PICTURE, reinterpret_cast<void*>(&svcNewPicture)},
        {SERVICE_LOCK_PICTURE_DESCRIPTION, reinterpret_cast<void*>(&svcLockPictureDescription)},
        {SERVICE_UNLOCK_PICTURE_DESCRIPTION, reinterpret_cast<void*>(&svcUnlockPictureDescription)},
        {SERVICE_LOCK_PIXELS, reinterpret_cast<void*>(&svcLockPixels)},
        {SERVICE_UNLOCK_PIXELS, reinterpret_cast<void*>(&svcUnlockPixels)},
        {SERVICE_PICTURE_GRAPHICS, reinterpret_cast<void*>(&svcPictureGraphics)},
        {SERVICE_SET_CURRENT_GRAPHICS, reinterpret_cast<void*>(&svcSetCurrentGraphics)},
        {SERVICE_DRAW_PICTURE, reinterpret_cast<void*>(&svcDrawPicture)},
        {SERVICE_GRAPHICS_DRAW_PICTURE, reinterpret_cast<void*>(&svcGraphicsDrawPicture)},
        {SERVICE_PICTURE_MASK, reinterpret_cast<void*>(&svcPictureMask)},
        {SERVICE_SET_INTEGER_PROPERTY, reinterpret_cast<void*>(&svcSetIntegerProperty)},
        {SERVICE_GET_INTEGER_PROPERTY, reinterpret_cast<void*>(&svcGetIntegerProperty)},
        {SERVICE_GET_PROPERTY_OLD, reinterpret_cast<void*>(&svcGetIntegerProperty)},
        {SERVICE_FOLDER_ITEM_FILE_SPEC, reinterpret_cast<void*>(&svcFolderItemFileSpec)},
        {SERVICE_FOLDER_ITEM_FILE_REF, reinterpret_cast<void*>(&svcFolderItemFileRef)},
    };
    auto it = services.find(name);
    return it == services.end() ? nullptr : it->second;
}

// ---- values --------------------------------------------------------------------------------

qint32 pluginInt(const PluginValue& v) {
    if (auto i = std::get_if<qint32>(&v)) return *i;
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

EObject* toPluginObject(const ObjectPtr& object) {
    if (!object) return nullptr;
    if (auto* inst = dynamic_cast<PluginInstance*>(object.get())) {
        lockObject(inst->handle());
        return inst->handle();
    }
    return wrapNative(object);
}

ObjectPtr fromPluginObject(EObject* o, bool adopt) {
    if (!o) return nullptr;
    ObjectPtr result;
    if (o->kind == ObjKind::Native) {
        settleFresh(o);
        result = o->native;
        if (adopt) unlockObject(o);
    } else if (o->kind == ObjKind::Instance) {
        if (auto w = o->wrapper.lock()) {
            if (adopt) unlockObject(o);
            result = w;
        } else {
            if (!adopt) lockObject(o);
            result = PluginBoundary::wrapInstance(o);
        }
    } else if (adopt) {
        unlockObject(o);
    }
    return result;
}

void releasePluginObject(EObject* object) { unlockObject(object); }

int livePluginObjects() { return g_liveObjects; }
int livePluginStrings() { return g_liveStrings; }

// ---- PluginInstance ------------------------------------------------------------------------

PluginInstance::PluginInstance(EObject* adopted) : m_object(adopted) {}

PluginInstance::~PluginInstance() { unlockObject(m_object); }

QString PluginInstance::className() const { return m_object->cls->name; }
QStringList PluginInstance::interfaces() const { return m_object->cls->interfaces; }

bool PluginInstance::hasMethod(const QString& declaration) const {
    return m_object->cls->methods.contains(normalizeDeclaration(declaration));
}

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
    if (!method || !method->function || method->owner != m_object->cls.get()) return std::monostate{};
    const EMethod& m = *method;
    const size_t n = m.sig.params.size();
    EValue args[kMaxMethodArguments];
    std::memset(args, 0, sizeof args);
    for (size_t i = 0; i < n; ++i)
        args[i] = toEValue(m.sig.params[i], i < arguments.size() ? arguments[i] : PluginValue());
    EValue r;
    std::memset(&r, 0, sizeof r);
    // Keep this instance alive even if the call drops the last other reference to it.
    lockObject(m_object);
    dispatch(m.sig.params, m.sig.result, m.function, m_object, args, &r);
    unlockObject(m_object);
    for (size_t i = 0; i < n; ++i) releaseEValue(m.sig.params[i], args[i]);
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
            std::memcpy(&old, field, sizeof old);
            std::memcpy(field, &e.s, sizeof e.s);
            unlockString(old);
            break;
        }
        default: {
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
    void* mem = ::operator new(kDataOffset + cls->record->dataSize, std::align_val_t(16), std::nothrow);
    if (!mem) return nullptr;
    auto* o = new (mem) EObject;
    o->kind = ObjKind::Instance;
    o->cls = cls;
    std::memset(static_cast<char*>(mem) + kDataOffset, 0, cls->record->dataSize);
    ++g_liveObjects;
    PluginInstancePtr p = PluginBoundary::wrapInstance(o);
    if (cls->record->constructor) cls->record->constructor(o);
    rethrowPending();
    return p;
}

int loadPlugins() {
    static bool loaded = false;
    static int count = 0;
    if (loaded) return count;
    loaded = true;
    count = PluginHost::shared().loadFolder(pluginsFolder());
    return count;
}

PluginInstancePtr createPluginInstance(const QString& className) { return PluginHost::shared().create(className); }

} // namespace framework
