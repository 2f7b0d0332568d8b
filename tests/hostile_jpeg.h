// Hostile JPEG data made byte by byte: a frame of any declared size with as many scans as asked, in a
// few hundred bytes. The scans carry no entropy data, yet a decoder passes over the whole picture for
// each of them; a baseline frame has its one scan.
#pragma once
#include <QByteArray>

namespace hostile {

inline void putMarker(QByteArray& out, unsigned char code, int length) {
    out.append(char(0xFF)).append(char(code)).append(char(length >> 8)).append(char(length & 0xFF));
}

inline QByteArray jpeg(int width, int height, int scans, bool progressive, int components = 3) {
    QByteArray out;
    out.append(char(0xFF)).append(char(0xD8));
    putMarker(out, 0xDB, 67); // one quantisation table of ones
    out.append(char(0));
    out.append(QByteArray(64, char(1)));
    putMarker(out, progressive ? 0xC2 : 0xC0, 8 + 3 * components);
    out.append(char(8)).append(char(height >> 8)).append(char(height & 0xFF));
    out.append(char(width >> 8)).append(char(width & 0xFF)).append(char(components));
    for (int c = 1; c <= components; ++c) out.append(char(c)).append(char(0x11)).append(char(0));
    putMarker(out, 0xC4, 2 + 2 * 18); // DC and AC tables of one one-bit code, for symbol 0
    for (char tableClass : {char(0x00), char(0x10)}) {
        out.append(tableClass).append(char(1)).append(QByteArray(15, char(0))).append(char(0));
    }
    for (int s = 0; s < scans; ++s) {
        putMarker(out, 0xDA, 6 + 2 * components);
        out.append(char(components));
        for (int c = 1; c <= components; ++c) out.append(char(c)).append(char(0));
        // Progressive scans are first scans of the DC coefficients, repeated.
        out.append(char(0)).append(char(progressive ? 0 : 63)).append(char(0));
        out.append(char(0));
    }
    out.append(char(0xFF)).append(char(0xD9));
    return out;
}

} // namespace hostile
