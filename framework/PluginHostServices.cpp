// The services plug-ins find through the host's resolver, and the registration of their classes.
#include "PluginHostInternals.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <sys/mman.h>

#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "Picture.h"

using namespace framework::pluginhost;

namespace framework::pluginhost {
// The host and the result of a load in progress. Registration needs the host; the version and the
// class names are recorded only if a result is set.
LoadingState g_loading;
}

namespace {

// ---- services ------------------------------------------------------------------------------

void svcRegisterPluginVersion(EInteger version) {
    if (g_loading.result) g_loading.result->interfaceVersion = version;
}

// A plug-in that asks while it is being loaded gets the version of the host loading it; at other
// times the shared host answers.
EDouble svcHostVersion() {
    return g_loading.host ? g_loading.host->hostVersion() : framework::PluginHost::shared().hostVersion();
}

EInteger svcRegisterClass(EClassRecord* record); // needs the host's internals: below

void svcLockObject(EObject* o) { lockObject(o); }
void svcUnlockObject(EObject* o) { unlockObject(o); }
EString* svcBuildString(const char* bytes, EInteger length) { return buildString(bytes, length); }
void svcLockString(EString* s) { lockString(s); }
void svcUnlockString(EString* s) { unlockString(s); }

// A method of a plug-in class comes from its class record; one of a host object is made on first
// request and kept with the object's boundary wrapper.
EMethod* svcFindMethod(EObject* o, const char* declaration) {
    if (!o || !declaration) return nullptr;
    // registerClass stores its keys through the same normalization, so both sides must keep using
    // it or lookups miss.
    const QString key = normalizeDeclaration(QString::fromUtf8(declaration));
    if (o->kind == ObjKind::Instance) {
        // The pointer handed out is borrowed: the class's table owns the method, and the caller
        // has nothing to release.
        auto it = o->cls->methods.constFind(key);
        return it == o->cls->methods.constEnd() ? nullptr : it->get();
    }
    if (o->kind != ObjKind::Native) return nullptr;
    // Methods already made for this object are searched first, so a repeated request gets the same
    // EMethod back.
    for (const auto& m : o->hostMethods)
        if (m->declaration == key) return m.get();
    return framework::PluginBoundary::findHostMethod(o, key);
}

// Returns 1 when the method ran and 0 when the call was refused or a host method threw. A method
// with a function goes through dispatch with raw values; one with a host callable has its
// arguments and result converted to and from PluginValue.
EInteger svcCallMethod(EObject* o, EMethod* m, const EValue* args, EValue* result) {
    if (!o || !m) return 0;
    // A method runs only on the kind of object it was found on.
    const void* owner = o->kind == ObjKind::Instance ? static_cast<const void*>(o->cls.get()) : o;
    // registerClass stores the address of the class info as owner, so a class method fits every
    // instance of that class. For other objects the owner must be the object itself.
    if (m->owner != owner) return 0;
    const size_t n = m->sig.params.size();
    // Null args are accepted only for a method without parameters.
    if (n > 0 && !args) return 0;
    if (m->function) {
        EValue r;
        // Cleared in full, so that whatever part dispatch leaves unwritten reads as zero.
        std::memset(&r, 0, sizeof r);
        dispatch(m->sig.params, m->sig.result, m->function, o, args, &r);
        // The caller takes over the result. Without a place to put it, it is released here, or
        // what it holds would leak.
        if (result)
            *result = r;
        else
            releaseEValue(m->sig.result, r);
        return 1;
    }
    // A host method is not started while an exception is pending; a second one would overwrite the
    // first in the slot below.
    if (!m->host || exceptionPending()) return 0;
    std::vector<framework::PluginValue> values;
    values.reserve(n);
    for (size_t i = 0; i < n; ++i) values.push_back(fromEValue(m->sig.params[i], args[i], false));
    framework::PluginValue r;
    try {
        r = m->host(values);
    } catch (...) {
        // A C++ exception must not unwind through the plug-in's frames. It is parked under the
        // current fiber's key, and the plug-in sees only a 0.
        pendingExceptions()[currentFiberKey()] = std::current_exception();
        return 0;
    }
    // For a Void host method *result is left untouched, so the caller must not read it.
    if (m->sig.result != Kind::Void) {
        EValue e = toEValue(m->sig.result, r);
        if (result)
            *result = e;
        else
            releaseEValue(m->sig.result, e);
    }
    return 1;
}

// Cleanup callback of the QImage made in mappedImage; Qt runs it when the last copy sharing the
// pixels goes. munmap needs the length as well as the address, hence the heap-allocated pair,
// which is freed here too.
void unmapPixels(void* info) {
    auto* block = static_cast<std::pair<void*, size_t>*>(info);
    ::munmap(block->first, block->second);
    delete block;
}

// Large pictures get their pixels straight from the kernel: already zero (black in both pixel
// forms, so no fill and no conversion is needed before a plug-in writes them) and, where the system
// allows it, in huge pages, which spares most of the page faults of a fresh 100 MB picture.
QImage mappedImage(int width, int height) {
    // Four bytes a pixel without row padding, widened before multiplying: 6000 x 4000 gives 24000
    // bytes a row and 96,000,000 in all.
    const qsizetype bpl = qsizetype(width) * 4;
    const size_t size = size_t(bpl) * size_t(height);
    void* mem = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return QImage();
#ifdef MADV_HUGEPAGE
    ::madvise(mem, size, MADV_HUGEPAGE);
#endif
    auto* block = new std::pair<void*, size_t>(mem, size);
    // The image uses the mapping in place and gives it back through unmapPixels.
    QImage img(static_cast<uchar*>(mem), width, height, bpl, QImage::Format_RGB32, &unmapPixels, block);
    // A null image has not taken over the mapping, so it is returned at once.
    if (img.isNull()) unmapPixels(block);
    return img;
}

// 1,048,576 bytes, inclusive: 512 x 512 pixels of 4 bytes just reach it and are mapped, 512 x 511
// (1,046,528 bytes) are not.
constexpr qint64 kMappedPictureBytes = qint64(1) << 20;

EObject* svcNewPicture(EInteger width, EInteger height, EInteger depth) {
    // The product is formed in 64 bits; in 32 bits 65536 x 65536 would wrap to 0 and pass the
    // limit.
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPicturePixels) return nullptr;
    // A depth outside 1 to 32 becomes 32. It matters only for small pictures, since a mapped one
    // is Format_RGB32 whatever was asked.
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
        // Running out of memory is reported as null, as a failed mapping is, rather than thrown
        // into the plug-in.
        return nullptr;
    }
    if (pic->image().isNull()) return nullptr;
    framework::Picture::setDefaultResolution(pic->image());
    EObject* o = wrapNative(pic);
    // While this is set, svcLockPixels skips the conversion to the plug-in's pixel form.
    o->fresh = true; // black or white: reads the same in both pixel forms
    o->zeroed = mapped;
    return o;
}

// Fills d and counts a lock, to be balanced by svcUnlockPictureDescription. Only a picture in a
// pixel format gets a pixelMap; for the others the memset leaves it null. No pixel address is
// given out here: svcLockPixels sets baseAddress.
EInteger svcLockPictureDescription(EObject* o, EPictureDescription* d) {
    if (!o || !d || o->kind != ObjKind::Native || !o->picture) return 0;
    std::memset(d, 0, sizeof *d);
    const QImage& img = o->picture->image();
    const bool pixels = isPixelFormat(img);
    d->kind = pixels ? EPICTURE_KIND_PIXELMAP : EPICTURE_KIND_DRAWING;
    d->width = img.width();
    d->height = img.height();
    if (pixels) {
        // The map lives in the object, not in the description, so all descriptions of one picture
        // share it.
        o->pixelMap.width = img.width();
        o->pixelMap.height = img.height();
        o->pixelMap.bitsPerPixel = 32;
        o->pixelMap.rowBytes = int32_t(img.bytesPerLine());
        // svcLockPixels and svcUnlockPixels receive nothing but the map and find their way back to
        // the object through this slot.
        o->pixelMap.hostPrivate[0] = reinterpret_cast<intptr_t>(o);
        d->pixelMap = &o->pixelMap;
    }
    d->hostPrivate[0] = reinterpret_cast<intptr_t>(o);
    ++o->descriptionLocks;
    return 1;
}

void svcUnlockPictureDescription(EObject* o, EPictureDescription* d) {
    // A surplus unlock is ignored, so the count cannot go below zero.
    if (!o || o->descriptionLocks <= 0) return;
    --o->descriptionLocks;
    if (d) d->pixelMap = nullptr;
}

// Locks nest. The first one detaches the image, converts it and fills in the map; later ones only
// raise the count, because converting twice would spoil the pixels.
EInteger svcLockPixels(EPixelMap* pm, EInteger /*flags*/) {
    if (!pm) return 0;
    auto* o = reinterpret_cast<EObject*>(pm->hostPrivate[0]);
    // The map must be the object's own. A plug-in's copy of it is refused, even though its
    // hostPrivate slot names the right object.
    if (!o || o->kind != ObjKind::Native || !o->picture || pm != &o->pixelMap) return 0;
    QImage& img = o->picture->image();
    if (!isPixelFormat(img)) return 0;
    if (o->pixelLocks == 0) {
        uchar* bits = img.bits(); // detaches a shared image
        if (!bits) return 0;
        // A fresh picture needs no conversion. From here on the plug-in may write anything, so
        // both flags drop and a later first lock converts.
        if (!o->fresh) swapPixels(img, false);
        o->fresh = false;
        o->zeroed = false;
        pm->baseAddress = bits;
        // Read again after bits(), since a detached copy may have another row length than the one
        // described before.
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
    // finishPixels gets the object with the count still at 1, so the last lock is not counted down
    // here; inner unlocks only lower the count.
    if (o->pixelLocks == 1)
        finishPixels(o);
    else
        --o->pixelLocks;
}

// Each call makes a new Graphics object for the same picture. Copying native shares ownership,
// which keeps the raw picture pointer valid even if the picture's own wrapper goes first.
EObject* svcPictureGraphics(EObject* pic) {
    if (!pic || pic->kind != ObjKind::Native || !pic->picture) return nullptr;
    auto* g = new EObject;
    g->kind = ObjKind::Graphics;
    g->native = pic->native;
    g->picture = pic->picture;
    // Counted by hand, because this object is created directly and not through wrapNative.
    ++g_liveObjects;
    return g;
}

// Null or an object of another kind clears the current target, after which svcDrawPicture draws
// nothing.
void svcSetCurrentGraphics(EObject* g) { g_currentGraphics = (g && g->kind == ObjKind::Graphics) ? g : nullptr; }

// The lock count sits in the wrapper, so a picture without an entry in the map counts as not busy.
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
    // While locked, pixels are in the plug-in's form, and drawing would mix the two forms. The
    // request is dropped without a sign to the caller.
    if (pixelsBusy(target) || pixelsBusy(pic->picture)) return;
    QImage& t = target->image();
    if (t.isNull()) return;
    // ERect16 holds edges, QRect takes a size: left 10 and right 110 give a width of 100. Empty or
    // inverted rectangles draw nothing.
    const QRect d(dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top);
    if (d.width() <= 0 || d.height() <= 0) return;
    const QImage source = pic->picture->composed();
    QPainter painter(&t);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With src only that part is scaled into dst: a 50 x 50 part into 100 x 100 doubles. Without
    // it the whole picture is.
    if (src) {
        const QRect s(src->left, src->top, src->right - src->left, src->bottom - src->top);
        painter.drawImage(d, source, s);
    } else {
        painter.drawImage(d, source);
    }
}

// Draws the whole picture into the target last chosen with svcSetCurrentGraphics, which must come
// first.
void svcDrawPicture(EObject* pic, const ERect16* dst) {
    if (g_currentGraphics) drawInto(g_currentGraphics->picture, pic, nullptr, dst);
}

void svcGraphicsDrawPicture(EObject* g, EObject* pic, const ERect16* src, const ERect16* dst) {
    if (g && g->kind == ObjKind::Graphics) drawInto(g->picture, pic, src, dst);
}

EObject* svcPictureMask(EObject* pic, EBoolean create) {
    if (!pic || pic->kind != ObjKind::Native || !pic->picture) return nullptr;
    // With create zero this only asks: a picture without a mask gives null, and mask() is not
    // called.
    if (!create && !pic->picture->hasMask()) return nullptr;
    framework::PicturePtr m = pic->picture->mask();
    return m ? wrapNative(m) : nullptr;
}

// Writes *horizontal only when it returns true, so callers must test the result before reading it.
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
        // Pixels per inch to pixels per metre: 72 / 0.0254 is 2834.6, stored as 2835.
        // svcGetIntegerProperty turns that into 72.009 and rounds back to 72.
        const int dpm = qRound(value / 0.0254);
        if (horizontal)
            o->picture->image().setDotsPerMeterX(dpm);
        else
            o->picture->image().setDotsPerMeterY(dpm);
        return 1;
    }
    if (o->kind == ObjKind::Instance) {
        // Setting needs a living wrapper and fails without one; reading, below, makes one for the
        // purpose.
        auto w = o->wrapper.lock();
        if (!w) return 0;
        const auto* p = o->cls->property(name);
        // Only Int and Bool properties pass through the integer services; for a Bool any nonzero
        // value is true.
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
        // With no living wrapper, one is made for this read and held until the function returns.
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

// Copies all or nothing. The size counts UTF-8 bytes plus the terminator: "é.txt" has 5 characters
// but needs 7 bytes.
bool copyUtf8(const QString& s, char* out, size_t size) {
    const QByteArray b = s.toUtf8();
    if (size_t(b.size()) + 1 > size) return false;
    std::memcpy(out, b.constData(), size_t(b.size()));
    out[b.size()] = 0;
    return true;
}

// Native objects wrap different host types, so the cast decides; null means not a folder item.
framework::FolderItem* folderOf(EObject* o) {
    if (!o || o->kind != ObjKind::Native) return nullptr;
    return dynamic_cast<framework::FolderItem*>(o->native.get());
}

EInteger svcFolderItemFileSpec(EObject* o, EFileSpec* fileSpec) {
    auto* f = folderOf(o);
    if (!f || !fileSpec || f->path().isEmpty()) return 0;
    return copyUtf8(f->path(), fileSpec->path, sizeof fileSpec->path) ? 1 : 0;
}

// An existing item gives its own canonical path and an empty name. A missing one gives its folder
// plus its name: for /a/b/new.txt with only /a/b present, ref is "/a/b", name "new.txt" and
// *missing 1.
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
    // canonicalPath() is empty for a folder that does not exist, so only the last part of the path
    // may be missing.
    const QString parent = info.absoluteDir().canonicalPath();
    if (parent.isEmpty() || !name || nameSize <= 0) return 0;
    if (!copyUtf8(parent, ref->path, sizeof ref->path)) return 0;
    // ref is already written if this fails, so the outputs count only when 1 is returned.
    if (!copyUtf8(info.fileName(), name, size_t(nameSize))) return 0;
    if (missing) *missing = 1;
    return 1;
}

} // namespace

// ---- registration --------------------------------------------------------------------------

namespace framework {

// Builds the class completely before touching the host's tables, so a refused record leaves no
// half-registered class. The host keeps pointers to the record and its property definitions, which
// must therefore outlive the class.
EInteger PluginBoundary::registerClass(EClassRecord* record) {
    PluginHost* host = g_loading.host;
    if (!host || !record || record->version != EYK_CLASS_RECORD_VERSION || !record->name) return 0;
    const QString name = QString::fromUtf8(record->name);
    // Class names are unique regardless of case: after "Viewer", "viewer" is refused.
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
        // One method with an unreadable signature refuses the whole class.
        if (!m->sig.valid) return 0;
        m->function = d.function;
        // svcCallMethod compares this address with the class of the object it is called on.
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
    // Written back into the plug-in's record only once all checks have passed.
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

// Returns the service as an untyped pointer that the plug-in casts, so a service's signature must
// stay in step with what plug-ins expect. An unknown name gives null.
void* resolvePluginService(const char* name) {
    if (!name) return nullptr;
    // Built on the first call and only read afterwards. Two names lead to svcGetIntegerProperty,
    // so a change there affects both.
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

} // namespace framework
