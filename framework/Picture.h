#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QIODevice;

#include "Object.h"

namespace framework {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// A picture: a 32-bit image (QImage::Format_ARGB32_Premultiplied for depth 32 with a mask, else
// QImage::Format_RGB32) and an optional mask picture. Mask level L (grey) means alpha 255 - L: white
// in the mask is transparent, black opaque. Pictures are shared: identity tests compare pointers.
class Picture : public Object {
public:
    Picture(int width, int height, int depth = 32);
    explicit Picture(QImage image);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    int depth() const { return m_depth; }
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

    // The mask picture, made (all black: fully opaque) on first use.
    PicturePtr mask();
    bool hasMask() const { return bool(m_mask); }
    void setMask(PicturePtr mask) { m_mask = std::move(mask); }

    // Pure white pixels become transparent (the mask is set from them).
    void setWhiteTransparent();

    // The image with the mask applied as alpha: what drawing this picture puts on a canvas.
    QImage composed() const;

    // New pictures have the classic screen resolution of 72 dots per inch.
    static void setDefaultResolution(QImage& image);

    // Reads a picture file (any format Qt reads, JPEG and TIFF included); nothing when it cannot, or
    // when the file declares more pixels, or a JPEG more scans, than PictureLimits.h allows (such a
    // file is refused before it is decoded).
    static PicturePtr open(const QString& path);
    // What the start of a picture stream tells without decoding it: its format as Qt names it (lower
    // case: "jpeg", "png", "gif", "tiff"...) and its size. Empty when the content is no picture Qt
    // reads, or one past the limits of PictureLimits.h. The device (open, random access) is left at
    // its start.
    struct Header {
        QByteArray format;
        QSize size;
    };
    static Header readHeader(QIODevice* device);
    // Like open, but a JPEG may be decoded at 1/2, 1/4 or 1/8 of its size as long as the result
    // keeps at least twice the wanted width and height (0: any), which is what thumbnails need.
    // The same limits hold. `originalSize`, when given, receives the file's own size (also when the
    // file is refused).
    static PicturePtr openForSize(const QString& path, int width, int height, QSize* originalSize = nullptr);
    // Bilinear scaling into a new picture (mask scaled alike); nothing for an empty picture or size.
    PicturePtr scaled(int width, int height) const;
    // A copy in 32-bit form; what the picture effects accept.
    PicturePtr compatible() const;

private:
    QImage m_image;
    PicturePtr m_mask;
    int m_depth = 32;
};

} // namespace framework
