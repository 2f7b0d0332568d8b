#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "framework/Picture.h"

namespace plugintest {

// A decoded PPM (P6) or PGM (P5) file.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    QByteArray pixels;
    bool valid() const { return width > 0 && height > 0; }
};

QByteArray makePpm(int width, int height, bool grey, unsigned seed = 1);
Pnm parsePnm(const QByteArray& bytes);
bool toolAvailable(const QString& program);
// Runs a tool with the input on its standard input; its standard output, or empty on failure.
QByteArray runTool(const QString& program, const QStringList& arguments, const QByteArray& input);
// The picture's pixels as red, green, blue triples.
QByteArray rgbOf(const framework::Picture& picture);
// A picture with the given pixels (RGB triples or grey bytes).
framework::PicturePtr pictureFromPnm(const Pnm& pnm);
// Sets the density fields of a JFIF header (unit, x, y); false when the data has no JFIF header.
bool patchJfifDensity(QByteArray& jpeg, int unit, int x, int y);
// Offset of the first marker 0xFF code, or -1.
int findMarker(const QByteArray& jpeg, unsigned char code);
// A CMYK (or YCCK) JPEG of inverted CMYK samples, written with the library.
QByteArray makeCmykJpeg(int width, int height, bool ycck);

} // namespace plugintest
