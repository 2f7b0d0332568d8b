// JPEG decoding: JpegImporter's three methods, the string, stream and file sources, and the
// transfer of decoded rows into a new picture.
//
// The decode keeps no C++ object with a destructor alive between its recovery point and the
// library calls, since a library error returns there with longjmp.

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "JpegLib.h"
#include "framework/PictureLimits.h"

namespace {

// Limits against hostile data: the program's picture limits (pixels, and pixels times scans), and
// no more library memory than this.
constexpr long kMaxLibraryMemory = 1536L * 1024 * 1024;

// Accepts null, and does nothing when the host offers no unlock function, so clean-up code can
// call it without tests of its own.
void unlockRef(EObject* o) {
    if (o && EUnlockObject) EUnlockObject(o);
}

// ---- sources -------------------------------------------------------------------------------

struct StringSource {
    // pub has to stay the first member: the library keeps a pointer to it, and the callbacks cast
    // that pointer back to the whole struct. The other two sources rely on the same layout.
    jpeg_source_mgr pub;
    JOCTET* buffer;
    // Set by the init callback and cleared by the first fill, which lets finishFill tell empty
    // input from input that ended early.
    boolean start_of_file;
    // Points into the caller's string, without a copy, so the string has to outlive the decode. It
    // advances as remaining counts down.
    const JOCTET* data;
    int32_t remaining;
};

struct StreamSource {
    jpeg_source_mgr pub;
    JOCTET* buffer;
    boolean start_of_file;
    // Looked up by signature when the source is attached. Either may be null, and
    // stream_fill_input_buffer handles both cases.
    EMethod* read;
    EMethod* eof;
    EObject* stream;
};

struct ForkSource {
    jpeg_source_mgr pub;
    int16_t forkRef;
    JOCTET* buffer;
    boolean start_of_file;
};

// Shared end of every fill: a piece of n bytes, or at the end of the data an end-of-image marker
// (an error when there was no data at all).
boolean finishFill(j_decompress_ptr cinfo, JOCTET* buffer, boolean* startOfFile, size_t n) {
    // Input that ends early is treated as a finished picture: the library sees an end marker and
    // completes the image from what it has. Every later fill gives the marker again, so the
    // decoder cannot wait for data that will not come.
    if (n == 0) {
        // Does not return: the error exit jumps back to the recovery point, and the caller gets no
        // picture.
        if (*startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        buffer[0] = JOCTET(0xFF);
        buffer[1] = JOCTET(JPEG_EOI);
        n = 2;
    }
    // The library reads from these two fields, so a fill that returns TRUE must leave at least one
    // byte here.
    cinfo->src->next_input_byte = buffer;
    cinfo->src->bytes_in_buffer = n;
    *startOfFile = FALSE;
    return TRUE;
}

// Skips by using up whole buffers, so it works for sources that cannot seek. With 100 bytes
// buffered and 250 to skip, the first pass leaves 150; if the refill brings 200, the pointer moves
// on 150 and 50 stay buffered.
void skipInput(j_decompress_ptr cinfo, long n) {
    if (n <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    // Past the end of the data each refill still supplies the two marker bytes, so the count keeps
    // falling and the loop ends.
    while (n > long(src->bytes_in_buffer)) {
        n -= long(src->bytes_in_buffer);
        (void)(*src->fill_input_buffer)(cinfo);
    }
    src->next_input_byte += size_t(n);
    src->bytes_in_buffer -= size_t(n);
}

void generic_term_source(j_decompress_ptr) {}

void string_init_source(j_decompress_ptr cinfo) { reinterpret_cast<StringSource*>(cinfo->src)->start_of_file = TRUE; }

boolean string_fill_input_buffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<StringSource*>(cinfo->src);
    size_t n = 0;
    if (src->remaining > 0) {
        n = size_t(src->remaining) < kJpegBlockSize ? size_t(src->remaining) : kJpegBlockSize;
        // Copied into the source's own buffer because finishFill may write the end marker there;
        // the host's string stays unmodified.
        memcpy(src->buffer, src->data, n);
        src->data += n;
        src->remaining -= int32_t(n);
    }
    return finishFill(cinfo, src->buffer, &src->start_of_file, n);
}

void string_skip_input_data(j_decompress_ptr cinfo, long n) { skipInput(cinfo, n); }

void stream_init_source(j_decompress_ptr cinfo) { reinterpret_cast<StreamSource*>(cinfo->src)->start_of_file = TRUE; }

// Asks the host object for one block at a time. Each call runs the object's own methods, so the
// decode advances at the pace of that code.
boolean stream_fill_input_buffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    size_t n = 0;
    // A stream without "EOF" is read until "Read" gives nothing; an "EOF" call that cannot run
    // ends the data.
    bool atEnd = false;
    if (src->eof) {
        EValue r;
        // Preset to true, so a call that runs without setting a result counts as the end of the
        // data.
        r.b = 1;
        atEnd = !CallObjectMethod(src->stream, src->eof, nullptr, &r) || r.b;
    }
    if (!atEnd && src->read) {
        EValue count, piece;
        count.i = EInteger(kJpegBlockSize);
        piece.s = nullptr;
        if (CallObjectMethod(src->stream, src->read, &count, &piece) && piece.s) {
            const int32_t len = EStringLength(piece.s);
            // The buffer holds one block, so a longer piece is cut to that size. An empty piece
            // gives 0 and ends the data.
            n = len > 0 ? (size_t(len) < kJpegBlockSize ? size_t(len) : kJpegBlockSize) : 0;
            if (n) memcpy(src->buffer, EStringBytes(piece.s), n);
        }
        // Released before finishFill, which may leave by a jump and would then skip the release.
        if (piece.s && EUnlockString) EUnlockString(piece.s);
    }
    return finishFill(cinfo, src->buffer, &src->start_of_file, n);
}

void stream_skip_input_data(j_decompress_ptr cinfo, long n) { skipInput(cinfo, n); }

void init_io_source(j_decompress_ptr cinfo) { reinterpret_cast<ForkSource*>(cinfo->src)->start_of_file = TRUE; }

boolean fill_io_input_buffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<ForkSource*>(cinfo->src);
    ssize_t got;
    do {
        // An interrupted read is repeated. Other read errors end up as 0 bytes below, so a failure
        // partway through is handled like a file that stops there.
        got = read(src->forkRef, src->buffer, kJpegBlockSize);
    } while (got < 0 && errno == EINTR);
    return finishFill(cinfo, src->buffer, &src->start_of_file, got > 0 ? size_t(got) : 0);
}

void skip_io_input_data(j_decompress_ptr cinfo, long n) { skipInput(cinfo, n); }
void term_io_source(j_decompress_ptr) {}

// Creates the source on first use, or takes the one already attached, which must then be of the
// same type. Both blocks come from the library's permanent pool: they last until the decompressor
// is destroyed and are not freed by hand. A failed allocation raises a library error instead of
// returning null.
template <class S>
S* attachSource(j_decompress_ptr cinfo) {
    if (!cinfo->src) {
        auto* src = static_cast<S*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(S)));
        memset(src, 0, sizeof *src);
        src->buffer = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kJpegBlockSize));
        cinfo->src = &src->pub;
    }
    S* src = reinterpret_cast<S*>(cinfo->src);
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    // An empty buffer makes the library call the fill function for its very first byte.
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    return src;
}

void jpeg_string_src(j_decompress_ptr cinfo, const JOCTET* bytes, int32_t length) {
    StringSource* src = attachSource<StringSource>(cinfo);
    src->pub.init_source = string_init_source;
    src->pub.fill_input_buffer = string_fill_input_buffer;
    src->pub.skip_input_data = string_skip_input_data;
    src->pub.term_source = generic_term_source;
    src->data = bytes;
    src->remaining = length;
}

void jpeg_stream_src(j_decompress_ptr cinfo, EObject* stream) {
    StreamSource* src = attachSource<StreamSource>(cinfo);
    src->pub.init_source = stream_init_source;
    src->pub.fill_input_buffer = stream_fill_input_buffer;
    src->pub.skip_input_data = stream_skip_input_data;
    src->pub.term_source = generic_term_source;
    // The signature text must match the method the stream offers. Without a Read method, the first
    // fill finds no data and raises the empty input error.
    src->read = FindObjectMethod(stream, "Read(count as Integer) as String");
    src->eof = FindObjectMethod(stream, "EOF() as Boolean");
    src->stream = stream;
}

void jpeg_advanchedio_src(j_decompress_ptr cinfo, int16_t forkRef) {
    ForkSource* src = attachSource<ForkSource>(cinfo);
    src->pub.init_source = init_io_source;
    src->pub.fill_input_buffer = fill_io_input_buffer;
    src->pub.skip_input_data = skip_io_input_data;
    src->pub.term_source = term_io_source;
    src->forkRef = forkRef;
}

// Stops a multi-scan stream before the scan that would pass the limits (a stream, whose scans are not
// known beforehand).
void scanLimitMonitor(j_common_ptr cinfo) {
    // The library calls this as its progress hook, with a type shared by compressors and
    // decompressors, so the cast below needs this test first.
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Widened before multiplying: 60000 by 80000 is 4,800,000,000, which no longer fits in 32
    // bits.
    const uint64_t pixels = uint64_t(d->image_width) * d->image_height;
    // The scan number is 0 until the first scan begins. Scan 12 of a 1000 by 1000 picture is
    // judged as 1,000,000 pixels and 12 scans.
    if (d->input_scan_number > 0 && !framework::pictureScansAllowed(pixels, uint64_t(d->input_scan_number)))
        ERREXIT(cinfo, JERR_NOTIMPL);
}

// Whether the data of a string or a file passes the limits, walked without decoding before the
// decoder starts; a stream is read once, so its scans are only counted as they come.
bool inputWithinLimits(int16_t forkRef, EString* data) {
    // A stream feeds nothing into the walk, so the answer is then that of an empty walk.
    framework::JpegMarkerWalk walk;
    if (data) {
        walk.feed(reinterpret_cast<const unsigned char*>(EStringBytes(data)), size_t(EStringLength(data)));
    } else if (forkRef) {
        unsigned char buffer[kJpegBlockSize];
        off_t at = lseek(forkRef, 0, SEEK_CUR);
        if (at < 0) return true; // not a file that can be walked twice: counted as it is decoded
        while (!walk.ended()) {
            // pread takes its own offset and leaves the file position alone, so the decoder later
            // starts at the same byte as this walk.
            ssize_t got = pread(forkRef, buffer, sizeof buffer, at);
            if (got < 0 && errno == EINTR) continue;
            // The end of the file or a read error stops the walk, and the verdict rests on what
            // was seen until then.
            if (got <= 0) break;
            walk.feed(buffer, size_t(got));
            at += got;
        }
    }
    return walk.withinLimits();
}

// A missing handler or method is normal and means that nobody is listening.
void reportProgress(EObject* handler, EMethod* onProgress, int32_t value, int32_t total) {
    if (!handler || !onProgress) return;
    EValue args[2];
    args[0].i = value;
    args[1].i = total;
    CallObjectMethod(handler, onProgress, args, nullptr);
}

inline JSAMPLE cmykChannel(int ink, int black, bool inverted) {
    // Adobe writes inverted CMYK: 255 is no ink.
    const int a = inverted ? ink : 255 - ink, b = inverted ? black : 255 - black;
    // Scales one colour by the black channel, with 127 added to round to the nearest value.
    // Remainders of 150 and 100 give 15127 / 255 = 59, where plain truncation of 15000 / 255 would
    // give 58. With no ink and no black the result is 255.
    return JSAMPLE((a * b + 127) / 255);
}

} // namespace

// Replaces the library's default handler, which would end the whole program. Destroying the object
// frees its pools, including source, buffers and row memory, so code at the recovery point must
// not touch them. The error manager lives in the caller's frame, so its message code can still be
// read there.
void JPEGErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    jpeg_destroy(cinfo);
    longjmp(err->recovery, 1);
}

// Drops warnings and trace messages, so damaged but decodable data neither prints anything nor
// stops the work.
void JPEGEmitMessage(j_common_ptr, int) {}

// Takes one input, chosen in the order file, string, stream, and returns a new picture that
// belongs to the caller, or null on failure. Library errors arrive at the setjmp block; the
// failures tested by hand clean up where they occur.
EObject* JpegImporter_DecompressJpegImage(JpegImporterData* importer, int16_t forkRef, EString* data, EObject* stream) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager jerr;
    jpeg_progress_mgr progress;
    EBitmap bitmap;
    // Volatile because both this and locked change after setjmp. Without it their values after a
    // longjmp would be indeterminate, and the clean-up could miss the picture or its lock.
    EObject* volatile picture = nullptr;
    volatile bool locked = false;

    if (!inputWithinLimits(forkRef, data)) return nullptr;
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = JPEGErrorExit;
    jerr.pub.emit_message = JPEGEmitMessage;
    if (setjmp(jerr.recovery)) {
        // The library object is destroyed already.
        if (locked) FinishPictureManipulation(&bitmap);
        if (picture) unlockRef(picture);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    // Set after the create call, which clears the struct except for its error manager and client
    // data. The progress hook below is attached here for the same reason.
    cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
    memset(&progress, 0, sizeof progress);
    progress.progress_monitor = scanLimitMonitor;
    cinfo.progress = &progress;
    if (forkRef)
        jpeg_advanchedio_src(&cinfo, forkRef);
    else if (data)
        jpeg_string_src(&cinfo, reinterpret_cast<const JOCTET*>(EStringBytes(data)), EStringLength(data));
    else
        jpeg_stream_src(&cinfo, stream);

    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // The header supplies the size, so an oversized picture is refused before the decoder
    // allocates memory for its image.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
        !framework::pictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    // YCCK counts as CMYK here because the library can convert it to CMYK but not straight to RGB.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool inverted = cinfo.saw_Adobe_marker;
    // Grey and colour rows are decoded straight into the picture's pad, red, green, blue bytes.
    const bool direct = !cmyk && (cinfo.num_components == 1 || cinfo.num_components == 3);
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (direct)
        cinfo.out_color_space = JCS_EXT_XRGB;

    // A multi-scan stream is read whole by the start, so one that passes the limits ends there,
    // before its picture is made.
    jpeg_start_decompress(&cinfo);
    // Made after the decoder has started, so an error in the start leaves no picture to release.
    picture = NewPicture(int32_t(cinfo.image_width), int32_t(cinfo.image_height), 32);
    if (!picture) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    if (!LockEPixels(picture, &bitmap, nullptr)) {
        jpeg_destroy_decompress(&cinfo);
        unlockRef(picture);
        return nullptr;
    }
    locked = true;

    const uint32_t width = cinfo.output_width;
    const int comps = cinfo.output_components;
    JSAMPARRAY rowBuffer = nullptr;
    // Needed only where rows have to be converted. It belongs to the image pool, so the error path
    // does not free it separately.
    if (!direct)
        rowBuffer = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               JDIMENSION(width * uint32_t(comps)), 1);
    EObject* handler = importer->ProgressHandler;
    EMethod* onProgress =
        handler ? FindObjectMethod(handler, "OnProgress(value as Integer,total as Integer)") : nullptr;
    // One component gives 1. Three components, CMYK and YCCK give 0.
    importer->Grayscale = (cinfo.num_components == 3 || cmyk) ? 0 : 1;

    const size_t rowBytes = size_t(bitmap.pixelMap->rowBytes);
    const int32_t total = int32_t(cinfo.image_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        const uint32_t i = cinfo.output_scanline;
        // The offset uses the picture's own row length, which may include padding beyond four
        // bytes per pixel.
        JSAMPLE* out = bitmap.baseAddress + size_t(i) * rowBytes;
        JSAMPROW target = direct ? out : rowBuffer[0];
        // A read that delivers no row leaves the loop early. The finish call then raises an error
        // for missing rows, and the recovery point releases the picture.
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
        if (cmyk) {
            const JSAMPLE* in = rowBuffer[0];
            for (uint32_t x = 0; x < width; ++x, in += 4, out += 4) {
                out[0] = 0;
                out[1] = cmykChannel(in[0], in[3], inverted);
                out[2] = cmykChannel(in[1], in[3], inverted);
                out[3] = cmykChannel(in[2], in[3], inverted);
            }
        } else if (!direct) {
            // Neither grey nor colour: sample x of the row in all three colours.
            const JSAMPLE* in = rowBuffer[0];
            for (uint32_t x = 0; x < width; ++x, out += 4) {
                out[0] = 0;
                out[1] = out[2] = out[3] = in[x];
            }
        }
        // For 120 rows this reports 0, 50 and 100; the call after the loop adds 120.
        if (i % 50 == 0) reportProgress(handler, onProgress, int32_t(i), total);
    }
    jpeg_finish_decompress(&cinfo);
    FinishPictureManipulation(&bitmap);
    // Cleared once the lock is released, so the recovery code cannot finish the picture a second
    // time.
    locked = false;

    // Unit 1 is dots per inch and is taken as it is. Unit 2 is dots per centimetre: 118 becomes
    // 299.72 before conversion to an integer. Unit 0 gives just an aspect ratio, so the picture
    // keeps its own resolution.
    if (cinfo.density_unit == 1) {
        ESetPropValue(picture, "HorizontalResolution", EInteger(cinfo.X_density));
        ESetPropValue(picture, "VerticalResolution", EInteger(cinfo.Y_density));
    } else if (cinfo.density_unit == 2) {
        ESetPropValue(picture, "HorizontalResolution", EInteger(cinfo.X_density * 2.54));
        ESetPropValue(picture, "VerticalResolution", EInteger(cinfo.Y_density * 2.54));
    }
    jpeg_destroy_decompress(&cinfo);
    reportProgress(handler, onProgress, total, total);
    return picture;
}

EObject* JpegImporter_OpenFromFile(EObject* instance, EObject* f) {
    if (!f) return nullptr;
    // A fork of 0 means the file could not be opened. The decoder also reads 0 as "no file", so it
    // must not be passed on from here.
    const int16_t fork = FolderItem_OpenMacFile(f, false, nullptr);
    if (!fork) return nullptr;
    EObject* result = JpegImporter_DecompressJpegImage(importerData(instance), fork, nullptr, nullptr);
    // Closed whether or not the decode succeeded, which works because library errors end inside
    // the decoder and do not jump past this line.
    CloseMacFile(fork, false);
    return result;
}

EObject* JpegImporter_OpenFromString(EObject* instance, EString* data) {
    if (!data || EStringLength(data) <= 0) return nullptr;
    return JpegImporter_DecompressJpegImage(importerData(instance), 0, data, nullptr);
}

EObject* JpegImporter_OpenFromStream(EObject* instance, EObject* stream) {
    if (!stream) return nullptr;
    // Holds a reference during the decode, since the stream's own methods run in the middle of it
    // and could drop the last other one.
    if (ELockObject) ELockObject(stream);
    EObject* result = JpegImporter_DecompressJpegImage(importerData(instance), 0, nullptr, stream);
    unlockRef(stream);
    return result;
}
