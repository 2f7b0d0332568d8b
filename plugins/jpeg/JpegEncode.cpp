// JPEG encoding: JpegExporter's three methods and the file, memory and stream destinations.
//
// As in the decoder, no C++ object with a destructor lives between the recovery point and the
// library calls. A save that fails reports a nonzero status and hands out no data as a success:
// SaveToString returns nothing and SaveToFile leaves the file as it was.

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "JpegLib.h"

namespace {

// Does nothing for null or when the host offers no lock function, matching unlockRef.
void lockRef(EObject* o) {
    if (o && ELockObject) ELockObject(o);
}
void unlockRef(EObject* o) {
    if (o && EUnlockObject) EUnlockObject(o);
}

struct ForkDestination {
    // Stays the first member, so that the library's pointer can be cast back to the whole struct,
    // as in the other two destinations.
    jpeg_destination_mgr pub;
    int16_t forkRef;
    JOCTET* buffer;
};

struct my_string_destination_mgr {
    jpeg_destination_mgr pub;
    JOCTET* buffer;
    // Belongs to SaveToString and lies outside the library's pools, so the bytes collected so far
    // survive the destruction of the compressor.
    StringBufferIOSource* sink;
};

struct StreamDestination {
    jpeg_destination_mgr pub;
    JOCTET* buffer;
    EMethod* write;
    EObject* stream;
};

// Marks the whole block as free. Called once after allocation and again after each full block has
// been passed on.
template <class D>
void startBlock(j_compress_ptr cinfo, D* dest) {
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kJpegBlockSize;
}

// Runs from the init callbacks when compression starts. The block comes from the image pool, so
// the library frees it at the end or on an error.
template <class D>
void allocateBlock(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<D*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kJpegBlockSize));
    startBlock(cinfo, dest);
}

// ---- file ----------------------------------------------------------------------------------

void writeFork(j_compress_ptr cinfo, int16_t fork, const JOCTET* bytes, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fork, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ERREXIT(cinfo, JERR_FILE_WRITE);
        bytes += w;
        n -= size_t(w);
    }
}

void init_io_destination(j_compress_ptr cinfo) { allocateBlock<ForkDestination>(cinfo); }

boolean empty_io_output_buffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<ForkDestination*>(cinfo->dest);
    // Writes the full block without looking at free_in_buffer, because the library does not
    // promise to keep that field current when it calls this function.
    writeFork(cinfo, dest->forkRef, dest->buffer, kJpegBlockSize);
    startBlock(cinfo, dest);
    return TRUE;
}

void term_io_destination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<ForkDestination*>(cinfo->dest);
    // At the end the free count is valid, so the difference is what still waits in the block. It
    // may be 0, in which case nothing is written.
    const size_t n = kJpegBlockSize - dest->pub.free_in_buffer;
    if (n > 0) writeFork(cinfo, dest->forkRef, dest->buffer, n);
    // The file is flushed to disk when it replaces its target (CloseMacFile).
}

void jpeg_advanchedio_dest(j_compress_ptr cinfo, int16_t forkRef) {
    // The compressor must exist already, since the struct comes from its permanent pool. The
    // buffer stays unset until the init callback runs.
    if (!cinfo->dest)
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(ForkDestination)));
    auto* dest = reinterpret_cast<ForkDestination*>(cinfo->dest);
    dest->pub.init_destination = init_io_destination;
    dest->pub.empty_output_buffer = empty_io_output_buffer;
    dest->pub.term_destination = term_io_destination;
    dest->forkRef = forkRef;
}

// ---- memory --------------------------------------------------------------------------------

void copy_to_stringbuffer(j_compress_ptr cinfo, size_t n) {
    auto* dest = reinterpret_cast<my_string_destination_mgr*>(cinfo->dest);
    StringBufferIOSource* sb = dest->sink;
    if (!sb->data) return;
    // Grows on equality too, so used stays below capacity. With 32768 bytes of capacity, 30000
    // used and 4096 to add, the sum of 34096 forces a step to 65536.
    if (uint64_t(sb->used) + n >= sb->capacity) {
        // Kept in 64 bits so that doubling cannot wrap around before the limit is tested. Since
        // used stays below capacity, a capacity of exactly 2 to the power 31 still keeps the
        // length within a signed 32-bit number.
        uint64_t capacity = sb->capacity;
        while (uint64_t(sb->used) + n >= capacity) capacity *= 2;
        // The result becomes a host string, whose length is a 32-bit signed number.
        if (capacity > 0x80000000ull) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
        auto* grown = static_cast<unsigned char*>(malloc(size_t(capacity)));
        // The old block is still attached to the sink at this point, so after the jump
        // SaveToString can free it.
        if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 2);
        memcpy(grown, sb->data, sb->used);
        free(sb->data);
        sb->data = grown;
        sb->capacity = uint32_t(capacity);
    }
    memcpy(sb->data + sb->used, dest->buffer, n);
    sb->used += uint32_t(n);
}

void init_string_destination(j_compress_ptr cinfo) { allocateBlock<my_string_destination_mgr>(cinfo); }

boolean empty_string_output_buffer(j_compress_ptr cinfo) {
    copy_to_stringbuffer(cinfo, kJpegBlockSize);
    startBlock(cinfo, reinterpret_cast<my_string_destination_mgr*>(cinfo->dest));
    return TRUE;
}

void term_string_destination(j_compress_ptr cinfo) {
    // Passes on just the filled part of the last block, measured as in the file destination.
    const size_t n = kJpegBlockSize - cinfo->dest->free_in_buffer;
    if (n > 0) copy_to_stringbuffer(cinfo, n);
}

void jpeg_string_dest(j_compress_ptr cinfo, StringBufferIOSource* stringBuffer) {
    if (!cinfo->dest)
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(my_string_destination_mgr)));
    auto* dest = reinterpret_cast<my_string_destination_mgr*>(cinfo->dest);
    dest->pub.init_destination = init_string_destination;
    dest->pub.empty_output_buffer = empty_string_output_buffer;
    dest->pub.term_destination = term_string_destination;
    dest->sink = stringBuffer;
    // Allocated from the C heap, not a library pool, so it outlives the compressor. The caller
    // frees it, after a failure as well.
    stringBuffer->data = static_cast<unsigned char*>(malloc(32768));
    if (!stringBuffer->data) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 3);
    stringBuffer->capacity = 32768;
    stringBuffer->used = 0;
}

// ---- stream --------------------------------------------------------------------------------

void writeStream(j_compress_ptr cinfo, size_t n) {
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    EString* piece = EBuildString ? EBuildString(reinterpret_cast<const char*>(dest->buffer), EInteger(n)) : nullptr;
    if (!piece) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 4);
    EValue arg;
    arg.s = piece;
    const bool ran = CallObjectMethod(dest->stream, dest->write, &arg, nullptr);
    // Released before the error test, because the error leaves by a jump and would skip it.
    if (EUnlockString) EUnlockString(piece);
    // The flag tells whether the call could run. Write returns no value, so nothing is learned
    // here about what the stream did with the data.
    if (!ran) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void init_stream_destination(j_compress_ptr cinfo) { allocateBlock<StreamDestination>(cinfo); }

boolean empty_stream_output_buffer(j_compress_ptr cinfo) {
    writeStream(cinfo, kJpegBlockSize);
    startBlock(cinfo, reinterpret_cast<StreamDestination*>(cinfo->dest));
    return TRUE;
}

void term_stream_destination(j_compress_ptr cinfo) {
    const size_t n = kJpegBlockSize - cinfo->dest->free_in_buffer;
    if (n > 0) writeStream(cinfo, n);
}

// write must not be null. SaveToStream looks it up and checks it before it starts the compressor.
void jpeg_stream_dest(j_compress_ptr cinfo, EMethod* write, EObject* stream) {
    if (!cinfo->dest)
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(StreamDestination)));
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    dest->pub.init_destination = init_stream_destination;
    dest->pub.empty_output_buffer = empty_stream_output_buffer;
    dest->pub.term_destination = term_stream_destination;
    dest->write = write;
    dest->stream = stream;
}

void reportProgress(EObject* handler, EMethod* onProgress, int32_t value, int32_t total) {
    if (!handler || !onProgress) return;
    EValue args[2];
    args[0].i = value;
    args[1].i = total;
    CallObjectMethod(handler, onProgress, args, nullptr);
}

// Turns the library's last message code into a status. The out-of-memory code covers the library's
// own allocations as well as the errors raised in this code; codes not named here become a general
// encoding failure.
EInteger statusForError(int msgCode) {
    if (msgCode == JERR_FILE_WRITE) return kJpegStatusWriteFailed;
    if (msgCode == JERR_OUT_OF_MEMORY) return kJpegStatusOutOfMemory;
    return kJpegStatusEncodeFailed;
}

} // namespace

// Encodes the picture into one destination, chosen in the order file, memory, stream, and returns
// a status. It first obtains lockable pixels, then sets up the compressor and feeds it row by row.
// Exits before the compressor is created have no library object to destroy.
EInteger JpegExporter_CompressJpegImage(JpegExporterData* exporter, EObject* picture, int16_t forkRef,
                                        StringBufferIOSource* stringBuffer, EMethod* write, EObject* stream) {
    const int components = exporter->Grayscale ? 1 : 3;
    jpeg_compress_struct cinfo;
    JpegErrorManager jerr;
    EBitmap bitmap;
    // These three change after setjmp and are read after a longjmp, so they are volatile to keep
    // defined values there.
    EObject* volatile working = nullptr;
    volatile bool locked = false;
    JSAMPLE* volatile row = nullptr;

    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = JPEGErrorExit;
    jerr.pub.emit_message = JPEGEmitMessage;
    if (setjmp(jerr.recovery)) {
        // The library object is destroyed already.
        if (locked) UnlockEPixels(&bitmap);
        if (working) unlockRef(working);
        // The row buffer comes from malloc, so destroying the compressor does not free it. It is
        // null when rows go out directly, and free accepts that.
        free(row);
        return statusForError(jerr.pub.msg_code);
    }

    bool isPixelMap = false;
    // A picture without a pixel map of its own (the host offers none to lock) is drawn into one.
    locked = LockEPixels(picture, &bitmap, &isPixelMap, EPIXELS_READ_ONLY);
    // A picture that is a pixel map but cannot be locked is given up here. Other kinds go on and
    // are drawn into a pixel map below.
    if (!locked && bitmap.description.kind == EPICTURE_KIND_PIXELMAP) return kJpegStatusNoPixels;
    if (locked && isPixelMap && bitmap.pixelMap->bitsPerPixel >= 24) {
        // Takes a reference of its own, so that both branches leave working with one reference to
        // release and every later exit can treat them alike.
        lockRef(picture);
        working = picture;
    } else {
        // Pixels of an unsuitable format were locked in bitmap, which is about to be reused for
        // the replacement picture, so that lock is released first.
        if (locked) UnlockEPixels(&bitmap);
        locked = false;
        working = EnsurePictureBits(picture, 24, nullptr, nullptr);
        if (!working || !LockEPixels(working, &bitmap, nullptr, EPIXELS_READ_ONLY)) {
            if (working) unlockRef(working);
            return kJpegStatusNoPixels;
        }
        locked = true;
    }

    const int32_t width = bitmap.description.width, height = bitmap.description.height;
    // A JPEG header stores each side in 16 bits, so 65535 is the largest value it can express.
    if (width > 65535 || height > 65535) {
        UnlockEPixels(&bitmap);
        unlockRef(working);
        return kJpegStatusTooLarge;
    }
    // Bytes from one pixel to the next: 4 for a 32-bit pixel map.
    const int32_t step = bitmap.pixelMap->bitsPerPixel / 8;
    const size_t rowBytes = size_t(bitmap.pixelMap->rowBytes);
    // Colour rows of pad, red, green, blue pixels go to the library as they are.
    const bool direct = components == 3 && step == 4;
    if (!direct) {
        // At least one pixel is requested, because malloc(0) may return null and would be taken
        // for lack of memory. The size check above keeps the product small: 65535 pixels of 3
        // bytes are 196605.
        row = static_cast<JSAMPLE*>(malloc(size_t(width > 0 ? width : 1) * size_t(components)));
        if (!row) {
            UnlockEPixels(&bitmap);
            unlockRef(working);
            return kJpegStatusOutOfMemory;
        }
    }

    jpeg_create_compress(&cinfo);
    // A width or height of 0 is passed on as it is; the library refuses an empty image when
    // compression starts, and the result is an encoding failure.
    cinfo.image_width = JDIMENSION(width > 0 ? width : 0);
    cinfo.image_height = JDIMENSION(height > 0 ? height : 0);
    // Four bytes per pixel are declared for direct rows, and the colour space tells the library to
    // ignore the first of them.
    cinfo.input_components = direct ? 4 : components;
    cinfo.in_color_space = direct ? JCS_EXT_XRGB : (components == 3 ? JCS_RGB : JCS_GRAYSCALE);
    if (forkRef)
        jpeg_advanchedio_dest(&cinfo, forkRef);
    else if (stringBuffer)
        jpeg_string_dest(&cinfo, stringBuffer);
    else
        jpeg_stream_dest(&cinfo, write, stream);
    // Has to follow the input colour space, from which it picks the JPEG colour space, and to
    // precede the settings below, which it would otherwise reset.
    jpeg_set_defaults(&cinfo);

    EInteger hres = 0, vres = 0;
    // The resolution is read from the caller's picture, not from a copy drawn for encoding. 72 by
    // 72 writes no density; 300 by 300 is stored as 300 dots per inch.
    if (EGetPropValue(picture, "HorizontalResolution", &hres) && EGetPropValue(picture, "VerticalResolution", &vres) &&
        (hres != 72 || vres != 72)) {
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(hres);
        cinfo.Y_density = UINT16(vres);
    }
    // The last argument limits the quantization values to what a baseline file can hold, which
    // matters at low quality settings.
    jpeg_set_quality(&cinfo, exporter->Quality, exporter->Baseline ? TRUE : FALSE);
    cinfo.smoothing_factor = exporter->SmoothingFactor;
    // Builds its scan list from the colour space chosen by the defaults, so it cannot move above
    // them.
    if (exporter->Progressive) jpeg_simple_progression(&cinfo);
    // Calls the destination's init function, which allocates the output block. TRUE writes the
    // tables too, so the result is a complete file.
    jpeg_start_compress(&cinfo, TRUE);

    EObject* handler = exporter->ProgressHandler;
    EMethod* onProgress =
        handler ? FindObjectMethod(handler, "OnProgress(value as Integer,total as Integer)") : nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char* px = bitmap.baseAddress + size_t(y) * rowBytes;
        JSAMPROW r;
        if (direct) {
            // The cast is needed because the library's row type is not const; the library only
            // reads input rows.
            r = const_cast<JSAMPLE*>(px);
        } else {
            r = row;
            JSAMPLE* out = row;
            if (components == 1) {
                for (int32_t x = 0; x < width; ++x, px += step) *out++ = px[1];
            } else {
                for (int32_t x = 0; x < width; ++x, px += step) {
                    *out++ = px[1];
                    *out++ = px[2];
                    *out++ = px[3];
                }
            }
        }
        // Each destination either accepts its data or jumps away with an error, so the call does
        // not come back with the row unwritten.
        jpeg_write_scanlines(&cinfo, &r, 1);
        if (y % 50 == 0) reportProgress(handler, onProgress, y, height);
    }
    // Every row has been handed over, so the pixels are released before the finish call. That call
    // can still fail while it writes the last block, and the cleared flag keeps the recovery code
    // from unlocking twice.
    UnlockEPixels(&bitmap);
    locked = false;
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Gives back the single reference held since the start, whether working is the caller's
    // picture or a drawn copy.
    unlockRef(working);
    working = nullptr;
    free(row);
    row = nullptr;
    reportProgress(handler, onProgress, height, height);
    return kJpegStatusOK;
}

// Reports through the status field, which is set to OK first so that an earlier failure does not
// linger.
void JpegExporter_SaveToFile(EObject* instance, EObject* image, EObject* f) {
    JpegExporterData* d = exporterData(instance);
    d->status = kJpegStatusOK;
    if (!image) {
        d->status = kJpegStatusNoPicture;
        return;
    }
    if (!f) {
        d->status = kJpegStatusNoFolderItem;
        return;
    }
    const int16_t fork = FolderItem_OpenMacFile(f, true, "JPEG");
    if (!fork) {
        d->status = kJpegStatusCannotOpenFile;
        return;
    }
    // A failed encoding keeps its own status. A failed close replaces OK with a write error, since
    // the content did not reach its target.
    d->status = JpegExporter_CompressJpegImage(d, image, fork, nullptr, nullptr, nullptr);
    // The new content replaces the file only when it is complete and on disk.
    if (!CloseMacFile(fork, d->status == kJpegStatusOK) && d->status == kJpegStatusOK)
        d->status = kJpegStatusWriteFailed;
}

EString* JpegExporter_SaveToString(EObject* instance, EObject* image) {
    JpegExporterData* d = exporterData(instance);
    d->status = kJpegStatusOK;
    if (!image) {
        d->status = kJpegStatusNoPicture;
        return nullptr;
    }
    // Starts without memory, so the final free also works when the encoding fails before a
    // destination is attached.
    StringBufferIOSource buffer = {nullptr, 0, 0};
    d->status = JpegExporter_CompressJpegImage(d, image, 0, &buffer, nullptr, nullptr);
    EString* result = nullptr;
    // A partly filled buffer left by a failed encoding is not turned into a string.
    if (d->status == kJpegStatusOK && buffer.data) {
        result =
            EBuildString ? EBuildString(reinterpret_cast<const char*>(buffer.data), EInteger(buffer.used)) : nullptr;
        if (!result) d->status = kJpegStatusOutOfMemory;
    }
    // The encoder leaves this buffer to its caller on success and on failure alike, so it is
    // released here for both.
    free(buffer.data);
    return result;
}

void JpegExporter_SaveToStream(EObject* instance, EObject* image, EObject* stream) {
    JpegExporterData* d = exporterData(instance);
    d->status = kJpegStatusOK;
    if (!image) {
        d->status = kJpegStatusNoPicture;
        return;
    }
    if (!stream) return;
    // Looked up before encoding starts, so a stream without a matching method is reported without
    // doing any work.
    EMethod* write = FindObjectMethod(stream, "Write(data as String)");
    if (!write) {
        // Encoding into nowhere would lose the data while reporting success.
        d->status = kJpegStatusWriteFailed;
        return;
    }
    // The stream's Write runs during the encoding and could drop the last other reference, so one
    // is held until the encoder returns.
    lockRef(stream);
    d->status = JpegExporter_CompressJpegImage(d, image, 0, nullptr, write, stream);
    unlockRef(stream);
}
