// libjpeg with the plug-in's error manager: errors return to the recovery point of the running
// decode or encode, warnings and trace messages are dropped.
#pragma once

#include <setjmp.h>
#include <stdio.h>

#include <jerror.h>
#include <jpeglib.h>

#include "JpegSupport.h"

struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf recovery;
};

// Destroys the library object and returns to the recovery point.
void JPEGErrorExit(j_common_ptr cinfo);
// Drops the message.
void JPEGEmitMessage(j_common_ptr cinfo, int level);

constexpr size_t kJpegBlockSize = 4096;
