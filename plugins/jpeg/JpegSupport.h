// Internal declarations of the JPEG plug-in: host services, the support layer for locked pixels,
// picture conversion, integer properties and files, and the decoder and encoder entry points.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "framework/JpegData.h"
#include "framework/pluginapi.h"

// Host services resolved when the plug-in registers.
extern EResolver gResolver;
extern EObjectRefFunc ELockObject;
extern EObjectRefFunc EUnlockObject;
extern EBuildStringFunc EBuildString;
extern EStringRefFunc EUnlockString;
extern EGraphicsDrawPictureFunc EGraphicsDrawPicture;
extern EFolderItemFileRefFunc EFSRefFromFolderItem;

extern EClassRecord JpegImporterClass;
extern EClassRecord JpegExporterClass;

inline JpegImporterData* importerData(EObject* instance) {
    return static_cast<JpegImporterData*>(EInstanceData(instance, &JpegImporterClass));
}
inline JpegExporterData* exporterData(EObject* instance) {
    return static_cast<JpegExporterData*>(EInstanceData(instance, &JpegExporterClass));
}

// Host services resolved on first use (nullptr / false when the host lacks them).
EMethod* FindObjectMethod(EObject* object, const char* declaration);
bool CallObjectMethod(EObject* object, EMethod* method, const EValue* arguments, EValue* result);
EObject* NewPicture(int32_t width, int32_t height, int32_t depth);

// A picture whose pixels are locked for direct access.
struct EBitmap {
    EObject* picture;
    EPictureDescription description;
    unsigned char* baseAddress;
    EPixelMap* pixelMap;
};

bool LockEPixels(EObject* picture, EBitmap* bitmap, bool* isPixelMap, int32_t flags = EPIXELS_READ_WRITE);
void UnlockEPixels(EBitmap* bitmap);
void FinishPictureManipulation(EBitmap* bitmap);
EObject* EnsurePictureBits(EObject* picture, int32_t depth, int32_t* width, int32_t* height);
bool ESetPropValue(EObject* object, const char* name, EInteger value);
bool EGetPropValue(EObject* object, const char* name, EInteger* value);

// Files: a fork reference is a small positive number (0: none). A file opened for writing is a
// fresh file beside the target that replaces it when closed with keep set, and vanishes otherwise,
// so a failed save never leaves a partial file behind.
int16_t FolderItem_OpenMacFile(EObject* folderItem, bool forWriting, const char* fileType);
bool CloseMacFile(int16_t forkRef, bool keep);

// The growing memory buffer of SaveToString.
struct StringBufferIOSource {
    unsigned char* data;
    uint32_t capacity;
    uint32_t used;
};

EObject* JpegImporter_DecompressJpegImage(JpegImporterData* importer, int16_t forkRef, EString* data, EObject* stream);
EInteger JpegExporter_CompressJpegImage(JpegExporterData* exporter, EObject* picture, int16_t forkRef,
                                        StringBufferIOSource* stringBuffer, EMethod* write, EObject* stream);

// The six methods of the two classes.
EObject* JpegImporter_OpenFromFile(EObject* instance, EObject* f);
EObject* JpegImporter_OpenFromString(EObject* instance, EString* data);
EObject* JpegImporter_OpenFromStream(EObject* instance, EObject* stream);
void JpegExporter_SaveToFile(EObject* instance, EObject* image, EObject* f);
EString* JpegExporter_SaveToString(EObject* instance, EObject* image);
void JpegExporter_SaveToStream(EObject* instance, EObject* image, EObject* stream);

// Support routines that the class methods do not call.
void* FolderItem_OpenFile(EObject* folderItem, const char* mode, const char* fileType);
void* FSRef_fopen(const EFileRef* fileRef, const char* mode, const char* childName);
void AddMaskToPicture(EObject* picture, EObject* maskPicture, int32_t width, int32_t height);
void GetRawDataFromPicture(const EBitmap* bitmap, int32_t width, int32_t height, unsigned char* out,
                           int32_t components);
bool GetRawDataFromPictureWithMask(const EBitmap* bitmap, EObject* mask, int32_t width, int32_t height,
                                   unsigned char* out);
