/*
 * Makes and takes apart picture bytes so that JPEG results can be compared with known pixels.
 * Generated PNM bytes can be piped through an external program, and PNM bytes read back by the
 * parser become pixels that convert into a framework picture; a picture flattens again to the same
 * packed RGB order. The JPEG helpers work on the encoded bytes themselves, or call libjpeg
 * directly for four-channel files. Failure shows in the return value: an empty array, an empty
 * Pnm, false or -1.
 */
#include "jpeg_fixtures.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>
#include <random>

#include <jpeglib.h>

namespace plugintest {

// The same arguments give the same bytes, since the noise comes only from the seeded generator.
// Sums past 255 wrap: the last column of the top row with noise 5 gives 255 + 5 = 260, stored as
// 4.
QByteArray makePpm(int width, int height, bool grey, unsigned seed) {
    QByteArray out = QStringLiteral("%1\n%2 %3\n255\n").arg(grey ? "P5" : "P6").arg(width).arg(height).toLatin1();
    std::mt19937 rng(seed);
    const int channels = grey ? 1 : 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Smooth gradients with some noise: real pictures, not pure noise.
                const int v =
                    (x * 255 / std::max(1, width - 1) + y * 97 / std::max(1, height) + c * 60 + int(rng() % 24)) & 0xff;
                out.append(char(v));
            }
    return out;
}

// Header comments are not understood: a '#' stops the digit loop, the remaining fields stay 0, and
// the check for 255 then returns an empty Pnm.
Pnm parsePnm(const QByteArray& bytes) {
    Pnm p;
    if (bytes.size() < 3 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return p;
    int fields[3] = {0, 0, 0};
    int pos = 2;
    for (int f = 0; f < 3; ++f) {
        while (pos < bytes.size() && isspace(uchar(bytes[pos]))) ++pos;
        while (pos < bytes.size() && isdigit(uchar(bytes[pos]))) fields[f] = fields[f] * 10 + (bytes[pos++] - '0');
    }
    ++pos; // one white-space byte
    p.channels = bytes[1] == '6' ? 3 : 1;
    // The cast comes first so that the whole product is computed in qsizetype, not int.
    const qsizetype size = qsizetype(fields[0]) * fields[1] * p.channels;
    if (fields[2] != 255 || bytes.size() - pos < size) return Pnm();
    p.width = fields[0];
    p.height = fields[1];
    p.pixels = bytes.mid(pos, size);
    return p;
}

bool toolAvailable(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

QByteArray runTool(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess proc;
    proc.start(program, arguments);
    if (!proc.waitForStarted()) return QByteArray();
    proc.write(input);
    // Signals end of input; a program that reads stdin to its end would otherwise keep waiting.
    proc.closeWriteChannel();
    if (!proc.waitForFinished(120000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
        return QByteArray();
    return proc.readAllStandardOutput();
}

QByteArray rgbOf(const framework::Picture& picture) {
    const QImage& img = picture.image();
    QByteArray out;
    out.reserve(qsizetype(img.width()) * img.height() * 3);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            out.append(char(qRed(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qBlue(row[x])));
        }
    }
    return out;
}

// Reads the samples without bounds checks, so pixels must hold width * height * channels bytes, as
// parsePnm ensures.
framework::PicturePtr pictureFromPnm(const Pnm& pnm) {
    auto pic = std::make_shared<framework::Picture>(pnm.width, pnm.height);
    QImage& img = pic->image();
    const uchar* src = reinterpret_cast<const uchar*>(pnm.pixels.constData());
    for (int y = 0; y < pnm.height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < pnm.width; ++x) {
            if (pnm.channels == 3) {
                row[x] = qRgb(src[0], src[1], src[2]);
                src += 3;
            } else {
                row[x] = qRgb(src[0], src[0], src[0]);
                ++src;
            }
        }
    }
    return pic;
}

bool patchJfifDensity(QByteArray& jpeg, int unit, int x, int y) {
    // SOI, APP0 marker, length, "JFIF\0", version (2 bytes), then unit and the two densities.
    if (jpeg.size() < 18 || uchar(jpeg[2]) != 0xFF || uchar(jpeg[3]) != 0xE0 || jpeg.mid(6, 5) != QByteArray("JFIF", 5))
        return false;
    // Densities are stored high byte first: 300 becomes 1 and 44.
    jpeg[13] = char(unit);
    jpeg[14] = char(x >> 8);
    jpeg[15] = char(x & 0xff);
    jpeg[16] = char(y >> 8);
    jpeg[17] = char(y & 0xff);
    return true;
}

// Gives the offset of the 0xFF byte of the first match, comparing raw bytes without following
// segment lengths.
int findMarker(const QByteArray& jpeg, unsigned char code) {
    for (int i = 0; i + 1 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == code) return i;
    return -1;
}

QByteArray makeCmykJpeg(int width, int height, bool ycck) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // Must follow jpeg_set_defaults, which picks the stored colour space from the input one and
    // would undo this choice.
    if (ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 4 + 0] = uchar(255 - (x * 7) % 256);
            row[size_t(x) * 4 + 1] = uchar(255 - (y * 11) % 256);
            row[size_t(x) * 4 + 2] = uchar(128 + (x + y) % 128);
            row[size_t(x) * 4 + 3] = uchar(200 + (x * y) % 56);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the bytes before the buffer that libjpeg allocated is freed; mem and size are final
    // only after jpeg_finish_compress.
    QByteArray out(reinterpret_cast<const char*>(mem), qsizetype(size));
    free(mem);
    return out;
}

} // namespace plugintest
