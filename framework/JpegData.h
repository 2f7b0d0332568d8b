/* Instance data of the JPEG plug-in's classes, shared with the program's typed proxies (which read
 * the exporter's status that no property exposes). Plain C layout. */
#ifndef EYK_JPEGDATA_H
#define EYK_JPEGDATA_H

#include <stdint.h>

#include "pluginapi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct JpegImporterData {
    EBoolean Grayscale;
    EObject* ProgressHandler;
} JpegImporterData;

typedef struct JpegExporterData {
    EInteger Quality;
    EBoolean Baseline;
    EBoolean Progressive;
    EInteger status;
    EInteger SmoothingFactor;
    EBoolean Grayscale;
    EObject* ProgressHandler;
} JpegExporterData;

/* Results of the last save, in JpegExporterData.status. */
enum {
    kJpegStatusOK = 0,
    kJpegStatusCannotOpenFile = -20, /* the file cannot be created or opened */
    kJpegStatusNoPicture = -28,
    kJpegStatusNoFolderItem = -29,
    kJpegStatusNoPixels = -30, /* the picture's pixels cannot be locked */
    kJpegStatusEncodeFailed = -31, /* the library reported an error */
    kJpegStatusTooLarge = -32, /* wider or higher than 65535 pixels */
    kJpegStatusWriteFailed = -34, /* the data could not be written (disk full, ...) */
    kJpegStatusOutOfMemory = -35
};

#ifdef __cplusplus
}
#endif

#endif
