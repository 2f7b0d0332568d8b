// The JPEG plug-in: entry, registration of JpegImporter and JpegExporter, their instance
// operations, and the support layer shared by the decoder and the encoder.

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

#include "JpegSupport.h"

// Connects the plug-in to its host and supplies the pixel, property and file helpers around JPEG
// import and export. PluginMain must run first: it stores the resolver, through which host
// services are looked up by name, then PluginEntry checks the host version, loads the shared
// function pointers and registers the two class records. Those records give the host the
// constructors, property tables and method addresses of both classes. Other services are looked up
// by the helper that first needs them and kept in file-level pointers. Saving runs through a table
// of pending writes, filled by FolderItem_OpenMacFile and emptied by CloseMacFile, which renames
// the finished file over its target or deletes it.
EResolver gResolver = nullptr;
EObjectRefFunc ELockObject = nullptr;
EObjectRefFunc EUnlockObject = nullptr;
EBuildStringFunc EBuildString = nullptr;
EStringRefFunc EUnlockString = nullptr;
EGraphicsDrawPictureFunc EGraphicsDrawPicture = nullptr;
EFolderItemFileRefFunc EFSRefFromFolderItem = nullptr;

namespace {

// Looks the service up only while the slot is null, so a found pointer is reused and a failed
// lookup is tried again on the next call. The result is null when the host lacks the service or no
// resolver is set yet, and callers test it before calling through the slot.
template <class F>
F resolveOnce(F& slot, const char* name) {
    if (!slot && gResolver) slot = reinterpret_cast<F>(gResolver(name));
    return slot;
}

// Does nothing for a null object or before the lock service is loaded, so callers can pass an
// empty handler slot straight in.
void lockRef(EObject* o) {
    if (o && ELockObject) ELockObject(o);
}
void unlockRef(EObject* o) {
    if (o && EUnlockObject) EUnlockObject(o);
}

// Calls gResolver without a test, so it may run only after PluginEntry has found it set. A service
// the host lacks leaves its pointer null, and the users of these pointers have to allow for that.
void LoadFunctionPointers(double /*version*/) {
    ELockObject = reinterpret_cast<EObjectRefFunc>(gResolver(SERVICE_LOCK_OBJECT));
    EUnlockObject = reinterpret_cast<EObjectRefFunc>(gResolver(SERVICE_UNLOCK_OBJECT));
    EBuildString = reinterpret_cast<EBuildStringFunc>(gResolver(SERVICE_BUILD_STRING));
    EUnlockString = reinterpret_cast<EStringRefFunc>(gResolver(SERVICE_UNLOCK_STRING));
    EGraphicsDrawPicture = reinterpret_cast<EGraphicsDrawPictureFunc>(gResolver(SERVICE_GRAPHICS_DRAW_PICTURE));
    EFSRefFromFolderItem = reinterpret_cast<EFolderItemFileRefFunc>(gResolver(SERVICE_FOLDER_ITEM_FILE_REF));
}

// ---- instance operations -----------------------------------------------------------------

void JpegImporter_Constructor(EObject* instance) {
    JpegImporterData* d = importerData(instance);
    d->Grayscale = 0;
    // The slot must start as null because replaceHeld releases whatever it finds there when the
    // first handler is set or the instance is destroyed.
    d->ProgressHandler = nullptr;
}

// The progress handler is held: a getter hands out one more reference, a setter takes one on the new
// handler before letting go of the old one (which may be the same object).
EObject* handOut(EObject* held) {
    lockRef(held);
    return held;
}
// The slot gets its new value before the old reference is released, so code that runs during the
// release already sees the new handler. With a null handler this just drops the held reference and
// leaves the slot empty, which is how both destructors use it.
void replaceHeld(EObject*& slot, EObject* handler) {
    lockRef(handler);
    EObject* old = slot;
    slot = handler;
    unlockRef(old);
}

void JpegImporter_Destructor(EObject* instance) { replaceHeld(importerData(instance)->ProgressHandler, nullptr); }

EObject* JpegImporter_ProgressHandlerGetter(EObject* instance, intptr_t /*param*/) {
    return handOut(importerData(instance)->ProgressHandler);
}

void JpegImporter_ProgressHandlerSetter(EObject* instance, intptr_t /*param*/, EObject* handler) {
    replaceHeld(importerData(instance)->ProgressHandler, handler);
}

// Sets the values an export uses when the script changes nothing: quality 60, baseline and
// progressive both on, no smoothing, colour output. ProgressHandler must be null for the same
// reason as in the importer.
void JpegExporter_Constructor(EObject* instance) {
    JpegExporterData* d = exporterData(instance);
    d->Quality = 60;
    d->Baseline = 1;
    d->Progressive = 1;
    d->status = 0;
    d->SmoothingFactor = 0;
    d->Grayscale = 0;
    d->ProgressHandler = nullptr;
}

void JpegExporter_Destructor(EObject* instance) { replaceHeld(exporterData(instance)->ProgressHandler, nullptr); }

EObject* JpegExporter_ProgressHandlerGetter(EObject* instance, intptr_t /*param*/) {
    return handOut(exporterData(instance)->ProgressHandler);
}

void JpegExporter_ProgressHandlerSetter(EObject* instance, intptr_t /*param*/, EObject* handler) {
    replaceHeld(exporterData(instance)->ProgressHandler, handler);
}

// ---- class records -----------------------------------------------------------------------

EPropertyDefinition JpegImporterProperties[] = {
    {"Grayscale", "Boolean", nullptr, nullptr, offsetof(JpegImporterData, Grayscale), EPROPERTY_STANDARD_GETTER},
    {"ProgressHandler", "IProgressHandler", reinterpret_cast<void*>(&JpegImporter_ProgressHandlerGetter),
     reinterpret_cast<void*>(&JpegImporter_ProgressHandlerSetter), 0, 0},
};

// For properties the host reads and writes directly in the instance data at the given offset, so
// they need no accessor functions. ProgressHandler can't use this, since its reference has to be
// counted on each get and set.
constexpr uint32_t kStandardAccess = EPROPERTY_STANDARD_GETTER | EPROPERTY_STANDARD_SETTER;

EPropertyDefinition JpegExporterProperties[] = {
    {"Quality", "Integer", nullptr, nullptr, offsetof(JpegExporterData, Quality), kStandardAccess},
    {"Baseline", "Boolean", nullptr, nullptr, offsetof(JpegExporterData, Baseline), kStandardAccess},
    {"Progressive", "Boolean", nullptr, nullptr, offsetof(JpegExporterData, Progressive), kStandardAccess},
    {"SmoothingFactor", "Integer", nullptr, nullptr, offsetof(JpegExporterData, SmoothingFactor), kStandardAccess},
    {"Grayscale", "Boolean", nullptr, nullptr, offsetof(JpegExporterData, Grayscale), kStandardAccess},
    {"ProgressHandler", "IProgressHandler", reinterpret_cast<void*>(&JpegExporter_ProgressHandlerGetter),
     reinterpret_cast<void*>(&JpegExporter_ProgressHandlerSetter), 0, 0},
};

// Each declaration text must agree with the parameters and return type of the function beside it.
// The cast to void* removes the type, so the compiler can't report a mismatch.
EMethodDefinition JpegImporterMethods[] = {
    {"OpenFromFile(f as FolderItem) as Picture", reinterpret_cast<void*>(&JpegImporter_OpenFromFile), 0},
    {"OpenFromString(data as String) as Picture", reinterpret_cast<void*>(&JpegImporter_OpenFromString), 0},
    {"OpenFromStream(stream as IBinaryStreamReader) as Picture", reinterpret_cast<void*>(&JpegImporter_OpenFromStream),
     0},
};

EMethodDefinition JpegExporterMethods[] = {
    {"SaveToFile(image as Picture,f as FolderItem)", reinterpret_cast<void*>(&JpegExporter_SaveToFile), 0},
    {"SaveToString(image as Picture) as String", reinterpret_cast<void*>(&JpegExporter_SaveToString), 0},
    {"SaveToStream(image as Picture,stream as IBinaryStreamReader)",
     reinterpret_cast<void*>(&JpegExporter_SaveToStream), 0},
};

} // namespace

// The address of this record is also the key importerData passes to EInstanceData to find the
// instance data, so the record must stay in place while the plug-in is loaded. The entry counts
// come from the array sizes and follow when a property or method is added.
EClassRecord JpegImporterClass = {
    EYK_CLASS_RECORD_VERSION,
    "JpegImporter",
    nullptr,
    sizeof(JpegImporterData),
    0,
    &JpegImporter_Constructor,
    &JpegImporter_Destructor,
    JpegImporterProperties,
    sizeof JpegImporterProperties / sizeof JpegImporterProperties[0],
    JpegImporterMethods,
    sizeof JpegImporterMethods / sizeof JpegImporterMethods[0],
    "IGraphicsImporter",
    0,
};

EClassRecord JpegExporterClass = {
    EYK_CLASS_RECORD_VERSION,
    "JpegExporter",
    nullptr,
    sizeof(JpegExporterData),
    0,
    &JpegExporter_Constructor,
    &JpegExporter_Destructor,
    JpegExporterProperties,
    sizeof JpegExporterProperties / sizeof JpegExporterProperties[0],
    JpegExporterMethods,
    sizeof JpegExporterMethods / sizeof JpegExporterMethods[0],
    "IGraphicsExporter",
    0,
};

// ---- entry -------------------------------------------------------------------------------

extern "C" EYK_PLUGIN_EXPORT void PluginEntry(void) {
    // This function is exported too, so it can be entered without PluginMain having stored a
    // resolver.
    if (!gResolver) return;
    // A local slot, as the version is needed just once; registerClass below is handled the same
    // way.
    EHostVersionFunc hostVersion = nullptr;
    if (!resolveOnce(hostVersion, SERVICE_HOST_VERSION)) return;
    const double version = hostVersion();
    // Accepts 2006 and later, plus the single value 100. For example 2005.5 is refused and 2006.1
    // passes. On refusal nothing is registered and the remaining pointers stay null.
    if (!(version >= 2006.0 || version == 100.0)) return;
    // Has to come before registration, because the host may create instances once it knows the
    // classes, and their handlers are counted through these pointers.
    LoadFunctionPointers(version);
    ERegisterClassFunc registerClass = nullptr;
    if (!resolveOnce(registerClass, SERVICE_REGISTER_CLASS)) return;
    registerClass(&JpegImporterClass);
    registerClass(&JpegExporterClass);
}

extern "C" EYK_PLUGIN_EXPORT void PluginMain(EResolver resolver) {
    // Stored before anything else because PluginEntry and resolveOnce both read it.
    gResolver = resolver;
    if (!resolver) return;
    if (auto announce = reinterpret_cast<ERegisterPluginVersionFunc>(resolver(SERVICE_REGISTER_PLUGIN_VERSION)))
        announce(EYK_PLUGIN_INTERFACE_VERSION);
    PluginEntry();
}

// ---- host services on first use ------------------------------------------------------------

namespace {
// These slots are filled by resolveOnce. Code that calls through one without a test, such as
// UnlockEPixels, relies on an earlier step having resolved it.
EFindMethodFunc gFindMethod = nullptr;
ECallMethodFunc gCallMethod = nullptr;
ENewPictureFunc gNewPicture = nullptr;
ELockPictureDescriptionFunc gLockDescription = nullptr;
EUnlockPictureDescriptionFunc gUnlockDescription = nullptr;
ELockPixelsFunc gLockPixels = nullptr;
EUnlockPixelsFunc gUnlockPixels = nullptr;
EPictureGraphicsFunc gPictureGraphics = nullptr;
ESetCurrentGraphicsFunc gSetCurrentGraphics = nullptr;
EDrawPictureFunc gDrawPicture = nullptr;
EPictureMaskFunc gPictureMask = nullptr;
ESetIntegerPropertyFunc gSetIntProperty = nullptr;
EGetIntegerPropertyFunc gGetIntProperty = nullptr;
EFolderItemFileSpecFunc gFileSpec = nullptr;
} // namespace

// Also requires the call service, so a method is not reported as found when the host offers no way
// to call it.
EMethod* FindObjectMethod(EObject* object, const char* declaration) {
    if (!object || !resolveOnce(gFindMethod, SERVICE_FIND_METHOD) || !resolveOnce(gCallMethod, SERVICE_CALL_METHOD))
        return nullptr;
    return gFindMethod(object, declaration);
}

bool CallObjectMethod(EObject* object, EMethod* method, const EValue* arguments, EValue* result) {
    if (!object || !method || !resolveOnce(gCallMethod, SERVICE_CALL_METHOD)) return false;
    return gCallMethod(object, method, arguments, result) != 0;
}

EObject* NewPicture(int32_t width, int32_t height, int32_t depth) {
    if (!resolveOnce(gNewPicture, SERVICE_NEW_PICTURE)) return nullptr;
    return gNewPicture(width, height, depth);
}

// ---- support layer -------------------------------------------------------------------------

bool LockEPixels(EObject* picture, EBitmap* bitmap, bool* isPixelMap, int32_t flags) {
    // Clearing first keeps pixelMap null on every failure path, so UnlockEPixels on a bitmap that
    // failed to lock does nothing.
    memset(bitmap, 0, sizeof *bitmap);
    bitmap->picture = picture;
    // The two unlock services are resolved before anything is locked. Otherwise a lock could
    // succeed with no means of undoing it, and UnlockEPixels calls both without a test.
    if (!picture || !resolveOnce(gLockDescription, SERVICE_LOCK_PICTURE_DESCRIPTION) ||
        !resolveOnce(gUnlockDescription, SERVICE_UNLOCK_PICTURE_DESCRIPTION) ||
        !resolveOnce(gLockPixels, SERVICE_LOCK_PIXELS) || !resolveOnce(gUnlockPixels, SERVICE_UNLOCK_PIXELS))
        return false;
    if (!gLockDescription(picture, &bitmap->description)) return false;
    bitmap->pixelMap = bitmap->description.pixelMap;
    // The description is already locked here, so a missing pixel map or a failed pixel lock must
    // release it again before returning.
    if (!bitmap->pixelMap || !gLockPixels(bitmap->pixelMap, flags)) {
        gUnlockDescription(picture, &bitmap->description);
        bitmap->pixelMap = nullptr;
        return false;
    }
    bitmap->baseAddress = static_cast<unsigned char*>(bitmap->pixelMap->baseAddress);
    // Written only on success; after a failure the caller's variable keeps its old value.
    if (isPixelMap) *isPixelMap = bitmap->description.kind == EPICTURE_KIND_PIXELMAP;
    return true;
}

// Releases in the reverse order of LockEPixels, pixels before description. Clearing pixelMap makes
// a second call harmless.
void UnlockEPixels(EBitmap* bitmap) {
    if (!bitmap->pixelMap) return;
    gUnlockPixels(bitmap->pixelMap);
    gUnlockDescription(bitmap->picture, &bitmap->description);
    bitmap->pixelMap = nullptr;
    bitmap->baseAddress = nullptr;
}

void FinishPictureManipulation(EBitmap* bitmap) { UnlockEPixels(bitmap); }

// Returns a picture of at least the given depth, with one reference the caller must release
// whether it is the original or a copy. Width and height may be null; otherwise they are filled as
// soon as the description is locked, even if the call later returns null.
EObject* EnsurePictureBits(EObject* picture, int32_t depth, int32_t* width, int32_t* height) {
    if (!picture || !resolveOnce(gLockDescription, SERVICE_LOCK_PICTURE_DESCRIPTION) ||
        !resolveOnce(gUnlockDescription, SERVICE_UNLOCK_PICTURE_DESCRIPTION))
        return nullptr;
    EPictureDescription d;
    if (!gLockDescription(picture, &d)) return nullptr;
    if (width) *width = d.width;
    if (height) *height = d.height;
    // A pixel map that is deep enough is reused without copying. For depth 32, a 32-bit map
    // passes, while a 16-bit map or another kind of picture is drawn into a new one.
    if (d.kind == EPICTURE_KIND_PIXELMAP && d.pixelMap && d.pixelMap->bitsPerPixel >= depth) {
        gUnlockDescription(picture, &d);
        lockRef(picture);
        return picture;
    }
    // The rectangle is 16-bit: sizes beyond 32767 cannot be drawn into one.
    const bool fits = d.width > 0 && d.height > 0 && d.width <= 32767 && d.height <= 32767;
    // The members run top, left, bottom, right, so the height comes before the width. Without the
    // size test a width of 40000 would wrap to -25536 in 16 bits.
    ERect16 r = {0, 0, int16_t(fits ? d.height : 0), int16_t(fits ? d.width : 0)};
    gUnlockDescription(picture, &d);
    if (!fits) return nullptr;
    EObject* result = NewPicture(r.right, r.bottom, depth);
    if (!result) return nullptr;
    if (resolveOnce(gPictureGraphics, SERVICE_PICTURE_GRAPHICS) &&
        resolveOnce(gSetCurrentGraphics, SERVICE_SET_CURRENT_GRAPHICS) &&
        resolveOnce(gDrawPicture, SERVICE_DRAW_PICTURE)) {
        EObject* g = gPictureGraphics(result);
        if (g) {
            gSetCurrentGraphics(g);
            gDrawPicture(picture, &r);
            // The current graphics is reset before g is released, so the host isn't left drawing
            // into an object that may be gone.
            gSetCurrentGraphics(nullptr);
            unlockRef(g);
        }
    }
    return result;
}

bool ESetPropValue(EObject* object, const char* name, EInteger value) {
    if (!object || !resolveOnce(gSetIntProperty, SERVICE_SET_INTEGER_PROPERTY)) return false;
    return gSetIntProperty(object, name, value) != 0;
}

bool EGetPropValue(EObject* object, const char* name, EInteger* value) {
    if (!object) return false;
    // Both service names fill the same slot: the older one is asked for only when the newer is
    // absent, and whichever is found is used from then on.
    if (!resolveOnce(gGetIntProperty, SERVICE_GET_INTEGER_PROPERTY) &&
        !resolveOnce(gGetIntProperty, SERVICE_GET_PROPERTY_OLD))
        return false;
    // Read into a local first, so the caller's value stays unchanged when the property can't be
    // read.
    EInteger v = 0;
    if (!gGetIntProperty(object, name, &v)) return false;
    *value = v;
    return true;
}

// ---- files ---------------------------------------------------------------------------------

namespace {

// Files opened for writing: the replacement being written and the file it replaces.
struct PendingWrite {
    // -1 marks a free entry. While a write is pending this equals the fork reference given to the
    // caller, which is how CloseMacFile finds the two paths again.
    int fd = -1;
    char temp[EYK_MAX_PATH + 64];
    char target[EYK_MAX_PATH];
};
// Upper limit on files open for writing at once; a further open returns 0 until one is closed.
constexpr int kMaxPendingWrites = 16;
PendingWrite gPending[kMaxPendingWrites];

// Takes over the descriptor: it is either returned as a positive 16-bit number or closed, so after
// a result of 0 the caller has nothing left to close.
int16_t asForkRef(int fd) {
    if (fd == 0) { // 0 means "no fork": move it
        // Asks for the lowest free descriptor from 1 upwards. If that fails, other is -1 and the
        // test below turns it into 0.
        const int other = fcntl(fd, F_DUPFD_CLOEXEC, 1);
        close(fd);
        fd = other;
    }
    if (fd < 0) return 0;
    if (fd > 32767) {
        close(fd);
        return 0;
    }
    return int16_t(fd);
}

bool targetPath(EObject* folderItem, char* out, size_t size) {
    if (EFSRefFromFolderItem) {
        EFileRef ref;
        EInteger missing = 0;
        char name[1024];
        if (EFSRefFromFolderItem(folderItem, &ref, &missing, name, sizeof name)) {
            // With missing set, ref.path is the folder and name the file to be created: "/pics"
            // and "cat.jpg" give "/pics/cat.jpg". Otherwise ref.path is already the whole path.
            int n = missing ? snprintf(out, size, "%s/%s", ref.path, name) : snprintf(out, size, "%s", ref.path);
            // snprintf returns the length it needed, so a value of size or more means the path was
            // cut off. Such a path is refused, as it would name a different file.
            return n > 0 && size_t(n) < size;
        }
        return false;
    }
    if (!resolveOnce(gFileSpec, SERVICE_FOLDER_ITEM_FILE_SPEC)) return false;
    EFileSpec fileSpec;
    if (!gFileSpec(folderItem, &fileSpec)) return false;
    int n = snprintf(out, size, "%s", fileSpec.path);
    return n > 0 && size_t(n) < size;
}

int16_t openForWriting(EObject* folderItem) {
    int slot = -1;
    for (int i = 0; i < kMaxPendingWrites; ++i)
        if (gPending[i].fd < 0) {
            slot = i;
            break;
        }
    if (slot < 0) return 0;
    PendingWrite& p = gPending[slot];
    if (!targetPath(folderItem, p.target, sizeof p.target)) return 0;
    struct stat st;
    const bool exists = stat(p.target, &st) == 0;
    // Folders, devices and pipes are refused, since the final rename would put a plain file in
    // their place or fail.
    if (exists && !S_ISREG(st.st_mode)) return 0;
    // The replacement is renamed over the target, which the folder allows even for a file the user
    // may not write to: such a file cannot be opened for writing, as it could not be written in place.
    if (exists && access(p.target, W_OK) != 0) return 0;
    // A new file in the same folder, renamed over the target once complete.
    const char* slash = strrchr(p.target, '/');
    if (!slash) return 0;
    const size_t dirLen = slash ? size_t(slash - p.target) : 0;
    const char* base = slash ? slash + 1 : p.target;
    static unsigned counter = 0;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // For "/pics/cat.jpg" in process 4711 the first name is "/pics/.cat.jpg.4711-0.part". The
        // same folder keeps the rename within one file system. Capping the base name at 200
        // characters leaves room for the additions within the usual 255-byte name limit.
        snprintf(p.temp, sizeof p.temp, "%.*s/.%.200s.%ld-%u.part", int(dirLen), p.target, base, long(getpid()),
                 counter++);
        // O_EXCL makes the open fail if the name exists, so another file is never overwritten.
        // Only that case moves on to the next counter value; any other error, such as a read-only
        // folder, would just repeat and ends the loop.
        fd = open(p.temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return 0;
    // The new file takes over the permission bits of the one it replaces, so a target with mode
    // 0600 doesn't become readable to others after a save. A failure here doesn't stop the save.
    if (exists) (void)fchmod(fd, st.st_mode & 07777);
    const int16_t ref = asForkRef(fd);
    if (!ref) {
        // asForkRef has already closed the descriptor, so only the file itself remains to be
        // removed.
        unlink(p.temp);
        return 0;
    }
    // The entry is claimed only here, so each earlier return leaves it free for the next call.
    p.fd = ref;
    return ref;
}

} // namespace

int16_t FolderItem_OpenMacFile(EObject* folderItem, bool forWriting, const char* /*fileType*/) {
    // Finder type and creator codes have no counterpart here; files are known by their extension.
    if (!folderItem) return 0;
    if (forWriting) return openForWriting(folderItem);
    if (!resolveOnce(gFileSpec, SERVICE_FOLDER_ITEM_FILE_SPEC)) return 0;
    EFileSpec fileSpec;
    if (!gFileSpec(folderItem, &fileSpec)) return 0;
    const int fd = open(fileSpec.path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    // open with O_RDONLY succeeds on a folder, so folders have to be turned away separately.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return 0;
    }
    return asForkRef(fd);
}

// Ends a fork reference from FolderItem_OpenMacFile. For a file opened for writing, true means the
// target now holds the new content; on false the new file is deleted and the target stays as it
// was. For a file opened for reading, keep has no effect.
bool CloseMacFile(int16_t forkRef, bool keep) {
    if (forkRef <= 0) return false;
    for (PendingWrite& p : gPending) {
        if (p.fd != forkRef) continue;
        p.fd = -1;
        // The data is flushed before the rename, so that after a crash the target name does not
        // point to a file whose content never reached the disk.
        bool ok = keep && fdatasync(forkRef) == 0;
        // close stands first in the condition so that it runs even when ok is already false. Its
        // own failure also counts, since a write error may only show up there.
        ok = (close(forkRef) == 0) && ok;
        if (ok && rename(p.temp, p.target) == 0) return true;
        unlink(p.temp);
        return false;
    }
    // No pending entry matched, so this is a file opened for reading. It can't be mistaken for a
    // pending write, because two open files never share a descriptor.
    return close(forkRef) == 0;
}

// ---- support routines that the class methods do not call -------------------------------------

void* FSRef_fopen(const EFileRef* fileRef, const char* mode, const char* childName) {
    if (!fileRef || !mode) return nullptr;
    char path[2048];
    const int n = childName ? snprintf(path, sizeof path, "%s/%s", fileRef->path, childName)
                            : snprintf(path, sizeof path, "%s", fileRef->path);
    if (n <= 0 || size_t(n) >= sizeof path) return nullptr;
    return fopen(path, mode);
}

void* FolderItem_OpenFile(EObject* folderItem, const char* mode, const char* /*fileType*/) {
    if (!folderItem || !mode || !resolveOnce(gFileSpec, SERVICE_FOLDER_ITEM_FILE_SPEC)) return nullptr;
    EFileSpec fileSpec;
    if (!gFileSpec(folderItem, &fileSpec)) return nullptr;
    if (EFSRefFromFolderItem) {
        EFileRef ref;
        EInteger missing = 0;
        char name[1024];
        // When the file does not exist yet, the reference names its folder and the name is passed
        // on as the child. If the host can't supply a reference, the path from the file spec is
        // used instead.
        if (EFSRefFromFolderItem(folderItem, &ref, &missing, name, sizeof name))
            return FSRef_fopen(&ref, mode, missing ? name : nullptr);
    }
    return fopen(fileSpec.path, mode);
}

void AddMaskToPicture(EObject* picture, EObject* maskPicture, int32_t width, int32_t height) {
    if (!picture || !EGraphicsDrawPicture || !resolveOnce(gPictureMask, SERVICE_PICTURE_MASK) ||
        !resolveOnce(gPictureGraphics, SERVICE_PICTURE_GRAPHICS))
        return;
    EObject* mask = gPictureMask(picture, 1);
    if (!mask) return;
    EObject* g = gPictureGraphics(mask);
    if (g) {
        const ERect16 r = {0, 0, int16_t(height), int16_t(width)};
        // Source and destination are the same rectangle, so the mask picture is copied unscaled
        // from its top left corner.
        EGraphicsDrawPicture(g, maskPicture, &r, &r);
        unlockRef(g);
    }
    unlockRef(mask);
}

// Packs the pixels without row padding: 10 by 5 pixels with three components fill 150 bytes of
// out, which the caller must provide. The bitmap must be locked and hold 32-bit pixels, as bytes 1
// to 3 of each pixel are read and byte 0 is skipped. Any component count other than 1 writes three
// bytes.
void GetRawDataFromPicture(const EBitmap* bitmap, int32_t width, int32_t height, unsigned char* out,
                           int32_t components) {
    const int32_t rowBytes = bitmap->pixelMap->rowBytes;
    const int32_t step = bitmap->pixelMap->bitsPerPixel / 8;
    for (int32_t y = 0; y < height; ++y) {
        // Each row starts from the base address because rowBytes may be larger than width times
        // step.
        const unsigned char* px = bitmap->baseAddress + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < width; ++x, px += step) {
            // One byte stands for the whole pixel, which suits a picture whose three colour bytes
            // are equal.
            if (components == 1) {
                *out++ = px[1];
            } else {
                *out++ = px[1];
                *out++ = px[2];
                *out++ = px[3];
            }
        }
    }
}

// Writes four bytes per pixel, the three colour bytes and then the inverted mask, so out needs
// width * height * 4 bytes. The caller keeps bitmap locked, and width and height must lie within
// both pictures. False means nothing was written.
bool GetRawDataFromPictureWithMask(const EBitmap* bitmap, EObject* mask, int32_t width, int32_t height,
                                   unsigned char* out) {
    // May be the mask itself or a converted copy; in both cases it carries a reference that is
    // released on either way out.
    EObject* mask32 = EnsurePictureBits(mask, 32, nullptr, nullptr);
    if (!mask32) return false;
    EBitmap m;
    if (!LockEPixels(mask32, &m, nullptr, EPIXELS_READ_ONLY)) {
        unlockRef(mask32);
        return false;
    }
    const int32_t rowBytes = bitmap->pixelMap->rowBytes, maskRowBytes = m.pixelMap->rowBytes;
    const int32_t step = bitmap->pixelMap->bitsPerPixel / 8, maskStep = m.pixelMap->bitsPerPixel / 8;
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char* px = bitmap->baseAddress + size_t(y) * size_t(rowBytes);
        const unsigned char* mk = m.baseAddress + size_t(y) * size_t(maskRowBytes);
        for (int32_t x = 0; x < width; ++x, px += step, mk += maskStep) {
            *out++ = px[1];
            *out++ = px[2];
            *out++ = px[3];
            *out++ = static_cast<unsigned char>(~mk[1]);
        }
    }
    UnlockEPixels(&m);
    // Comes after the pixels are unlocked, since this may be the last reference to the mask
    // picture.
    unlockRef(mask32);
    return true;
}
