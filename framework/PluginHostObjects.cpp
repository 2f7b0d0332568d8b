// The host objects behind the EObject handles plug-ins hold, strings, method signatures and typed
// calls into plug-in functions.
#include "PluginHostInternals.h"

#include "Parallel.h"

#include <QPainter>

#include <cstring>
#include <algorithm>
#include <new>
#include <utility>

#include "Picture.h"
#include "Thread.h"

namespace framework::pluginhost {

// Builds the key under which methods are stored and looked up, so case and spacing do not matter:
// "Add( a As Integer , b as String ) As Boolean" becomes "add(a as integer,b as string) as
// boolean". Parameter names stay in the key, so declarations that differ in them do not match.
QString normalizeDeclaration(const QString& declaration) {
    const QString s = declaration.simplified().toLower();
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ')) {
            // simplified() leaves no two spaces in a row, so one character on each side is enough
            // to decide.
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

// Compares with lower-case names, so the text must be normalised first. Every name not listed
// counts as an object, which is how class names are accepted without a table.
Kind kindOfType(const QString& type) {
    const QString t = type.trimmed();
    if (t == QLatin1String("integer") || t == QLatin1String("int32")) return Kind::Int;
    if (t == QLatin1String("boolean")) return Kind::Bool;
    if (t == QLatin1String("double") || t == QLatin1String("single")) return Kind::Dbl;
    if (t == QLatin1String("string")) return Kind::Str;
    return Kind::Obj;
}

// The early returns leave valid false, and callers must check it before using the rest. "add(a as
// integer,b as double) as string" gives the name add, the parameters Int and Dbl and the result
// Str; without a type at the end the result stays Void.
Signature parseSignature(const QString& normalized) {
    Signature sig;
    const qsizetype open = normalized.indexOf(QLatin1Char('('));
    QString rest;
    if (open < 0) {
        // Without a parameter list, "count as integer" splits into the name "count" and the rest "
        // as integer", which is trimmed below.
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
    // The limit matches the fixed argument array in PluginInstance::call and the depth to which
    // dispatchArgs unfolds.
    sig.valid = !sig.name.isEmpty() && int(sig.params.size()) <= kMaxMethodArguments;
    return sig;
}

// ---- host objects --------------------------------------------------------------------------

int g_liveObjects = 0;
int g_liveStrings = 0;

// Never destroyed: objects may be released by other static destructors at program end.
std::unordered_map<const framework::Object*, EObject*>& nativeMap() {
    static auto* m = new std::unordered_map<const framework::Object*, EObject*>;
    return *m;
}

// Borrowed, not counted: destroyObject clears it when the object it points to goes.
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
    // The entry is removed before the throw, so the same exception is not raised again by the next
    // call on this thread; the local copy keeps it alive.
    std::exception_ptr e = it->second;
    m.erase(it);
    std::rethrow_exception(e);
}

// 32-bit pixels: the picture keeps 0xAARRGGBB words (bytes B, G, R, A in memory); plug-ins see the
// bytes pad, R, G, B. Both directions are a byte swap; opaque formats get their alpha back.
template <bool ForceOpaque>
void swapRow(uint32_t* row, int n) {
    // The host word 0xFF112233 becomes 0x332211FF, in memory FF 11 22 33: pad, R, G, B. If a
    // plug-in leaves the pad at 0, swapping back gives 0x00112233 and ForceOpaque restores
    // 0xFF112233. Forcing is right only towards the host, since in the plug-in's order the top
    // byte is blue.
    for (int x = 0; x < n; ++x) row[x] = __builtin_bswap32(row[x]) | (ForceOpaque ? 0xff000000u : 0u);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// The same loop built with AVX2 instructions; it may be called only after the processor check in
// swapPixels.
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
    // bits() detaches an image whose data is shared, so it is called once here, and the bands then
    // work on the raw pointer.
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    auto band = [=](int from, int to) {
        for (int y = from; y < to; ++y) swap(reinterpret_cast<uint32_t*>(bits + y * bpl), w);
    };
    // A large picture is a memory-bound pass of 100 MB and more: share it among a few threads.
    if (qint64(w) * h < (qint64(1) << 21)) {
        // 1920 x 1080 is 2073600 pixels, just below the limit of 2097152, and stays on this
        // thread; 2048 x 1024 reaches it and is shared out.
        band(0, h);
        return;
    }
    framework::parallelRanges(size_t(h), 1, [&](size_t from, size_t to) { band(int(from), int(to)); });
}

// A new picture whose pixels no plug-in has written yet: make it plain opaque pixels before anything
// else reads or draws it (mapped pictures start as zero words, which lack the opaque alpha).
void settleFresh(EObject* o) {
    // While a plug-in holds the pixels they are left alone, and fresh stays set so that a later
    // call can settle them.
    if (!o || !o->fresh || o->pixelLocks > 0 || !o->picture) return;
    o->fresh = false;
    if (o->zeroed) o->picture->image().fill(0xff000000u);
    o->zeroed = false;
}

// swapPixels and the alpha handling rely on 0xAARRGGBB words, which these three formats have.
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
// After this call the handle may be gone, unless the caller knows of another reference. The last
// release of an instance runs plug-in code through destroyObject.
void unlockObject(EObject* o) {
    if (!o) return;
    if (--o->refs > 0) return;
    destroyObject(o);
}

// Brings pixels still locked back to the host's byte order. The swap is done once however many
// locks are open, since a second one would undo it.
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
        // The block came from the aligned operator new in PluginHost::create and has the instance
        // data behind the object, so it is destroyed by hand and freed with that same alignment.
        o->~EObject();
        ::operator delete(static_cast<void*>(o), std::align_val_t(16));
    } else {
        if (o->kind == ObjKind::Native) {
            // The handle still owns the picture here, so its pixels can be put right for other
            // holders before the reference to it goes.
            finishPixels(o);
            nativeMap().erase(o->native.get());
        }
        delete o;
    }
    --g_liveObjects;
}

// One native object has one handle at a time, so a plug-in that receives it twice sees the same
// pointer. The map's raw key cannot go stale: the handle keeps the object alive, and destroyObject
// erases the entry first.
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
    // Leads from the pixel map back to its handle for code that is given only the map.
    o->pixelMap.hostPrivate[0] = reinterpret_cast<intptr_t>(o);
    map.emplace(object.get(), o);
    ++g_liveObjects;
    return o;
}

// ---- strings -------------------------------------------------------------------------------

EString* buildString(const char* bytes, EInteger length) {
    if (length < 0 || (length > 0 && !bytes)) return nullptr;
    // Header, bytes and a closing zero share one block, so a single free releases them all. Five
    // bytes of text take sizeof(EString) + 6; length stays 5, without the zero.
    void* mem = std::malloc(sizeof(EString) + size_t(length) + 1);
    if (!mem) return nullptr;
    auto* s = static_cast<EString*>(mem);
    char* data = static_cast<char*>(mem) + sizeof(EString);
    if (length > 0) std::memcpy(data, bytes, size_t(length));
    data[length] = 0;
    // This slot is the reference count, changed by lockString and unlockString; the caller owns
    // the first reference.
    s->hostPrivate[0] = 1;
    s->hostPrivate[1] = 0;
    s->length = length;
    s->reserved = 0;
    s->bytes = data;
    ++g_liveStrings;
    return s;
}
EString* stringFromBytes(const QByteArray& b) {
    // The length field is a signed 32-bit integer, so anything longer is refused rather than cut.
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
    // Copies by length, so zero bytes inside the text survive and the string may be released
    // afterwards.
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
        // Strings and objects both travel as plain pointers, so one branch serves the two kinds.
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
    // Without a result, out is never touched, which is why setProperty may pass nullptr for it.
    if constexpr (std::is_void_v<R>) {
        f(self, argAs<A>(args[I])...);
    } else {
        R r = f(self, argAs<A>(args[I])...);
        storeResult<R>(out, r);
    }
}

// Turns the run-time list of kinds into a compile-time argument list, one kind per step: for Int
// and Str, A grows from nothing to EInteger, then to EInteger and void*, and callWith follows. The
// function has to be called through its exact type because integers and doubles may be passed in
// different registers.
template <class R, class... A>
void dispatchArgs(const Kind* params, size_t n, void* fn, EObject* self, const EValue* args, EValue* out) {
    // Ends the unfolding at four arguments; without it the templates would recurse without limit.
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
    // Kinds that set nothing below, and strings that cannot be built, come out as zero or null.
    std::memset(&e, 0, sizeof e);
    switch (k) {
    case Kind::Int: e.i = framework::pluginInt(v); break;
    case Kind::Bool: e.b = framework::pluginBool(v) ? 1 : 0; break;
    case Kind::Dbl:
        // An Integer or Boolean is widened, so 3 becomes 3.0; any other value gives 0.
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
        // Copied before the release, which may free the bytes.
        QByteArray b = bytesOf(e.s);
        if (adopt) unlockString(e.s);
        return b;
    }
    case Kind::Obj: return framework::fromPluginObject(e.o, adopt);
    default: return std::monostate{};
    }
}

} // namespace framework::pluginhost
