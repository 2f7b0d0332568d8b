/*
 * The plug-in boundary of Eyk: a plain C interface between the program (the host) and the
 * plug-ins it loads from its plug-in folder.
 *
 * A plug-in is a shared library that exports
 *
 *     void PluginMain(EResolver resolver);   (EYK_PLUGIN_MAIN_SYMBOL)
 *
 * The host calls it once after loading the library. The plug-in keeps the resolver, announces the
 * interface version it was written for through the service "RegisterPluginVersion", and registers
 * its classes with "RegisterClass". Everything else the plug-in needs of the host it asks the
 * resolver for by service name; the resolver answers NULL for a service the host does not offer.
 *
 * Reference counting: every host object (EObject: pictures, folder items, instances of plug-in
 * classes, host objects with methods) and every host string (EString) is counted. An object handed
 * to a plug-in as an argument is borrowed for the call; a plug-in that keeps it longer adds a
 * reference (ELockObject) and releases it (EUnlockObject) when done. An object or string that a
 * function returns carries one reference for its caller.
 */
#ifndef EYK_PLUGINAPI_H
#define EYK_PLUGINAPI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- basic types ------------------------------------------------------------------------- */

typedef struct EObject EObject; /* any counted host object (opaque) */
typedef struct EMethod EMethod; /* a method found by its declaration (opaque) */
typedef int32_t EInteger;
typedef uint8_t EBoolean;
typedef double EDouble;

/* A host string: bytes and a length, counted like objects. Read it with EStringLength and
 * EStringBytes; the bytes are followed by a 0 byte that the length does not count. */
typedef struct EString {
    intptr_t hostPrivate[2];
    int32_t length;
    int32_t reserved;
    const char* bytes;
} EString;

static inline int32_t EStringLength(const EString* s) { return s ? s->length : 0; }
static inline const char* EStringBytes(const EString* s) { return s ? s->bytes : (const char*)0; }

/* The resolver: service name -> service, NULL when the host lacks it. */
typedef void* (*EResolver)(const char* serviceName);

/* The exported main entry every plug-in provides. */
typedef void (*EPluginMainFunc)(EResolver resolver);
#define EYK_PLUGIN_MAIN_SYMBOL "PluginMain"

#if defined(__GNUC__)
#define EYK_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define EYK_PLUGIN_EXPORT
#endif

/* The plug-in interface version that this header describes, announced by every plug-in, and the
 * format version of the class records below. */
#define EYK_PLUGIN_INTERFACE_VERSION 9
#define EYK_CLASS_RECORD_VERSION 9

/* ---- class records ----------------------------------------------------------------------- */

/* Argument values for calling a method through ECallMethod. Which member is meant follows from the
 * method's declaration: Integer -> i, Boolean -> b, Double/Single -> d, String -> s, anything
 * else (an object type) -> o. */
typedef union EValue {
    EInteger i;
    EBoolean b;
    EDouble d;
    EString* s;
    EObject* o;
} EValue;

/* Property accessors: a plug-in's own getter is called as  T getter(EObject* instance, intptr_t param)
 * and its setter as  void setter(EObject* instance, intptr_t param, T value), T being the C type of
 * the property's type (see EValue). With EPROPERTY_STANDARD_GETTER / _SETTER the host reads or
 * writes the field itself: param is then the field's byte offset within the instance data block.
 * An object getter returns a reference for its caller. */
#define EPROPERTY_STANDARD_GETTER 0x100u
#define EPROPERTY_STANDARD_SETTER 0x200u

/* Flag value 4 on a class, its properties and methods: the class keeps counted references to the
 * objects it is given (a container). The host records it; it changes no call. */
#define ECLASS_FLAG_CONTAINER 4u

typedef struct EPropertyDefinition {
    const char* name;
    const char* type; /* "Integer", "Boolean", "Double", "String" or an object type name */
    void* getter; /* own getter, or NULL with EPROPERTY_STANDARD_GETTER, or NULL: write-only */
    void* setter; /* own setter, or NULL with EPROPERTY_STANDARD_SETTER, or NULL: read-only */
    intptr_t param; /* passed to own accessors; field offset for the standard ones */
    uint32_t flags;
} EPropertyDefinition;

/* A method: the host binds it by its declaration text, e.g. "Count() as Integer". It is called as
 *     R function(EObject* instance, A1, A2, ...)
 * with the C types of the declared parameter and result types (see EValue); at most 4 parameters. */
typedef struct EMethodDefinition {
    const char* declaration;
    void* function;
    uint32_t flags;
} EMethodDefinition;

typedef struct EClassRecord {
    int32_t version; /* EYK_CLASS_RECORD_VERSION */
    const char* name;
    const char* superName; /* NULL: none */
    size_t dataSize; /* bytes of instance data, zero-filled before the constructor */
    size_t dataOffset; /* written by the host at registration: see EInstanceData */
    void (*constructor)(EObject* instance);
    void (*destructor)(EObject* instance);
    const EPropertyDefinition* properties;
    size_t propertyCount;
    const EMethodDefinition* methods;
    size_t methodCount;
    const char* interfaces; /* comma-separated interface names, or NULL */
    uint32_t flags;
} EClassRecord;

/* An instance's data block: the instance's address plus the offset recorded at registration. */
static inline void* EInstanceData(EObject* instance, const EClassRecord* record) {
    return instance ? (void*)((char*)instance + record->dataOffset) : (void*)0;
}

/* ---- pictures ---------------------------------------------------------------------------- */

#define EPICTURE_KIND_DRAWING 1 /* a picture whose pixels are not directly reachable */
#define EPICTURE_KIND_PIXELMAP 4 /* a picture of 32-bit pixels */

/* The pixel map of a picture. While it is locked, baseAddress points at the first pixel; rows follow
 * each other at rowBytes. A 32-bit pixel is 4 bytes: a pad byte (the host keeps a picture's alpha
 * there), then red, green and blue. */
typedef struct EPixelMap {
    void* baseAddress;
    int32_t rowBytes;
    int32_t bitsPerPixel;
    int32_t width;
    int32_t height;
    intptr_t hostPrivate[4];
} EPixelMap;

/* A picture's description, locked in native form. */
typedef struct EPictureDescription {
    int32_t kind; /* EPICTURE_KIND_* */
    EPixelMap* pixelMap; /* for EPICTURE_KIND_PIXELMAP, else NULL */
    int32_t width;
    int32_t height;
    intptr_t hostPrivate[4];
} EPictureDescription;

/* Flags of SERVICE_LOCK_PIXELS: with EPIXELS_READ_ONLY the plug-in promises not to change the
 * pixels (a hint; the host may use it to spare work). */
#define EPIXELS_READ_WRITE 0
#define EPIXELS_READ_ONLY 1

/* A 16-bit rectangle. */
typedef struct ERect16 {
    int16_t top, left, bottom, right;
} ERect16;

/* ---- files ------------------------------------------------------------------------------- */

#define EYK_MAX_PATH 4096

/* A file specification: the folder item's path as the program names it (the file need not exist). */
typedef struct EFileSpec {
    char path[EYK_MAX_PATH]; /* UTF-8, 0-terminated */
} EFileSpec;

/* A file reference: the resolved path of an existing file or folder. */
typedef struct EFileRef {
    char path[EYK_MAX_PATH]; /* UTF-8, 0-terminated */
} EFileRef;

/* ---- services: names and C types ------------------------------------------------------------ */

#define SERVICE_REGISTER_PLUGIN_VERSION "RegisterPluginVersion"
typedef void (*ERegisterPluginVersionFunc)(EInteger version);

#define SERVICE_HOST_VERSION "HostVersion"
typedef EDouble (*EHostVersionFunc)(void);

/* Registers a class record (nonzero on success). The record must stay valid while the plug-in is
 * loaded; the host writes its dataOffset. */
#define SERVICE_REGISTER_CLASS "RegisterClass"
typedef EInteger (*ERegisterClassFunc)(EClassRecord* record);

#define SERVICE_LOCK_OBJECT "LockObject"
#define SERVICE_UNLOCK_OBJECT "UnlockObject"
typedef void (*EObjectRefFunc)(EObject* object); /* NULL is ignored */

/* A new string of length bytes (one reference for the caller); NULL when it cannot be made. */
#define SERVICE_BUILD_STRING "BuildString"
typedef EString* (*EBuildStringFunc)(const char* bytes, EInteger length);
#define SERVICE_LOCK_STRING "LockString"
#define SERVICE_UNLOCK_STRING "UnlockString"
typedef void (*EStringRefFunc)(EString* string); /* NULL is ignored */

/* Finds a method of an object by its declaration text; NULL when the object has none. The method
 * stays valid while the object lives. */
#define SERVICE_FIND_METHOD "FindMethod"
typedef EMethod* (*EFindMethodFunc)(EObject* object, const char* declaration);

/* Calls a found method with its arguments; a declared result is stored in *result (which may be NULL
 * to drop it; a dropped object or string result is released). Returns nonzero when the call ran. */
#define SERVICE_CALL_METHOD "CallMethod"
typedef EInteger (*ECallMethodFunc)(EObject* object, EMethod* method, const EValue* arguments, EValue* result);

/* A new picture of width x height pixels at depth bits (one reference); NULL when it cannot be made. */
#define SERVICE_NEW_PICTURE "NewPicture"
typedef EObject* (*ENewPictureFunc)(EInteger width, EInteger height, EInteger depth);

#define SERVICE_LOCK_PICTURE_DESCRIPTION "LockPictureDescription"
typedef EInteger (*ELockPictureDescriptionFunc)(EObject* picture, EPictureDescription* description);
#define SERVICE_UNLOCK_PICTURE_DESCRIPTION "UnlockPictureDescription"
typedef void (*EUnlockPictureDescriptionFunc)(EObject* picture, EPictureDescription* description);

/* Pins the pixels of a locked description's pixel map (nonzero on success) and releases them. */
#define SERVICE_LOCK_PIXELS "LockPixels"
typedef EInteger (*ELockPixelsFunc)(EPixelMap* pixelMap, EInteger flags);
#define SERVICE_UNLOCK_PIXELS "UnlockPixels"
typedef void (*EUnlockPixelsFunc)(EPixelMap* pixelMap);

/* A picture's graphics object (one reference); making it current; drawing a picture into a
 * rectangle of the current graphics; drawing between rectangles into a given graphics object; a
 * picture's mask (made when missing, one reference). */
#define SERVICE_PICTURE_GRAPHICS "PictureGraphics"
typedef EObject* (*EPictureGraphicsFunc)(EObject* picture);
#define SERVICE_SET_CURRENT_GRAPHICS "SetCurrentGraphics"
typedef void (*ESetCurrentGraphicsFunc)(EObject* graphics);
#define SERVICE_DRAW_PICTURE "DrawPicture"
typedef void (*EDrawPictureFunc)(EObject* picture, const ERect16* destination);
#define SERVICE_GRAPHICS_DRAW_PICTURE "GraphicsDrawPicture"
typedef void (*EGraphicsDrawPictureFunc)(EObject* graphics, EObject* picture, const ERect16* source,
                                         const ERect16* destination);
#define SERVICE_PICTURE_MASK "PictureMask"
typedef EObject* (*EPictureMaskFunc)(EObject* picture, EBoolean create);

/* Integer properties by name (nonzero on success). A picture offers "HorizontalResolution" and
 * "VerticalResolution" (dots per inch); an instance of a plug-in class its Integer properties.
 * SERVICE_GET_PROPERTY_OLD is the earlier name of the getter, kept for older plug-ins. */
#define SERVICE_SET_INTEGER_PROPERTY "SetIntegerProperty"
typedef EInteger (*ESetIntegerPropertyFunc)(EObject* object, const char* name, EInteger value);
#define SERVICE_GET_INTEGER_PROPERTY "GetIntegerProperty"
#define SERVICE_GET_PROPERTY_OLD "GetProperty"
typedef EInteger (*EGetIntegerPropertyFunc)(EObject* object, const char* name, EInteger* value);

/* A folder item as a file specification (nonzero on success). */
#define SERVICE_FOLDER_ITEM_FILE_SPEC "FolderItemFileSpec"
typedef EInteger (*EFolderItemFileSpecFunc)(EObject* folderItem, EFileSpec* fileSpec);

/* A folder item as a file reference. When the file exists: *ref is its reference and *missing 0.
 * When it does not but its folder does: *ref is the folder's reference, *missing 1 and name receives
 * the item's name (UTF-8, 0-terminated, at most nameSize bytes). Zero when neither can be made. */
#define SERVICE_FOLDER_ITEM_FILE_REF "FolderItemFileRef"
typedef EInteger (*EFolderItemFileRefFunc)(EObject* folderItem, EFileRef* ref, EInteger* missing, char* name,
                                           EInteger nameSize);

#ifdef __cplusplus
}
#endif

#endif /* EYK_PLUGINAPI_H */
