#include "Picture.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>

#include "PictureLimits.h"

namespace framework {

namespace {

// Qt's own limit on one decoded image, in megabytes: the largest picture allowed at 32 bits per pixel.
constexpr int kAllocationLimitMB = int(kMaxPicturePixels * 4 / (1024 * 1024));

// Whether the stream's markers pass the picture limits (walked without decoding; Qt's JPEG reader
// has no limit of its own on the scans of a progressive file).
bool jpegWithinLimits(QIODevice& device) {
    JpegMarkerWalk walk;
    char buffer[64 * 1024];
    while (!walk.ended()) {
        const qint64 got = device.read(buffer, sizeof buffer);
        if (got <= 0) break;
        walk.feed(reinterpret_cast<const unsigned char*>(buffer), size_t(got));
    }
    return walk.withinLimits();
}

bool jpegFileWithinLimits(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true; // the reader cannot read it either
    return jpegWithinLimits(file);
}

// A reader of the file, by its content, that has checked the declared size and, for a JPEG, the
// scans against the picture limits; nothing when the file does not keep to them. `size` receives the
// declared size (invalid when the reader cannot tell it).
std::unique_ptr<QImageReader> limitedReader(const QString& path, QSize* size) {
    auto reader = std::make_unique<QImageReader>(path);
    reader->setDecideFormatFromContent(true);
    // Scanned photographs easily pass Qt's default allocation limit; allow large ones.
    reader->setAllocationLimit(kAllocationLimitMB);
    const QSize full = reader->size();
    if (size) *size = full;
    if (full.isValid() && !pictureSizeAllowed(uint64_t(qMax(0, full.width())), uint64_t(qMax(0, full.height()))))
        return nullptr;
    if (reader->format().toLower().startsWith("jp") && !jpegFileWithinLimits(path)) return nullptr;
    return reader;
}

QImage to32Bit(QImage image) {
    if (image.isNull()) return image;
    QImage::Format f = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != f) image = image.convertToFormat(f);
    return image;
}

} // namespace

Picture::Picture(int width, int height, int depth) : m_depth(depth) {
    if (width > 0 && height > 0) {
        m_image = QImage(width, height, QImage::Format_RGB32);
        if (!m_image.isNull()) m_image.fill(Qt::white); // a new picture is blank paper
        setDefaultResolution(m_image);
    }
}

void Picture::setDefaultResolution(QImage& image) {
    const int dpm = qRound(72 / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
}

Picture::Picture(QImage image) : m_image(to32Bit(std::move(image))) {}

PicturePtr Picture::mask() {
    if (!m_mask) {
        m_mask = std::make_shared<Picture>(width(), height());
        if (!m_mask->m_image.isNull()) m_mask->m_image.fill(Qt::black);
    }
    return m_mask;
}

void Picture::setWhiteTransparent() {
    if (m_image.isNull()) return;
    auto m = std::make_shared<Picture>(width(), height());
    if (m->m_image.isNull()) return;
    const int w = width(), h = height();
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(m->m_image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // In both 32-bit forms an opaque white pixel reads 0xffffffff.
            bool white = src[x] == 0xffffffffu;
            dst[x] = white ? 0xffffffffu : 0xff000000u;
        }
    }
    m_mask = std::move(m);
}

QImage Picture::composed() const {
    if (!m_mask || m_mask->m_image.isNull() || m_image.isNull()) return m_image;
    QImage out = m_image.convertToFormat(QImage::Format_ARGB32);
    QImage mask = m_mask->m_image;
    if (mask.size() != out.size()) mask = mask.scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    mask = mask.convertToFormat(QImage::Format_RGB32);
    const int w = out.width(), h = out.height();
    for (int y = 0; y < h; ++y) {
        QRgb* px = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* mk = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int level = qGray(mk[x]);
            int alpha = (qAlpha(px[x]) * (255 - level) + 127) / 255;
            px[x] = qRgba(qRed(px[x]), qGreen(px[x]), qBlue(px[x]), alpha);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Picture::Header Picture::readHeader(QIODevice* device) {
    if (!device || !device->isOpen() || device->isSequential() || !device->seek(0)) return {};
    Header header;
    {
        QImageReader reader(device);
        reader.setDecideFormatFromContent(true);
        reader.setAllocationLimit(kAllocationLimitMB);
        QSize size = reader.size();
        // A reader that cannot tell the size from the header decodes the picture, within the limit.
        if (!size.isValid() && !reader.format().isEmpty()) size = reader.read().size();
        if (!reader.format().isEmpty() && size.isValid() && !size.isEmpty() &&
            pictureSizeAllowed(uint64_t(size.width()), uint64_t(size.height()))) {
            header.format = reader.format().toLower();
            header.size = size;
        }
    }
    if (header.format.startsWith("jp") && !(device->seek(0) && jpegWithinLimits(*device))) header = {};
    device->seek(0);
    return header;
}

PicturePtr Picture::open(const QString& path) {
    if (path.isEmpty()) return nullptr;
    std::unique_ptr<QImageReader> reader = limitedReader(path, nullptr);
    if (!reader) return nullptr;
    QImage img = reader->read();
    if (img.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(img));
}

PicturePtr Picture::openForSize(const QString& path, int width, int height, QSize* originalSize) {
    if (path.isEmpty()) return nullptr;
    QSize full;
    std::unique_ptr<QImageReader> reader = limitedReader(path, &full);
    if (originalSize) *originalSize = full;
    if (!reader) return nullptr;
    if (full.isValid() && (width > 0 || height > 0) && reader->format().toLower().startsWith("jp")) {
        int denom = 1;
        while (denom < 8 && full.width() / (denom * 2) >= 2 * width && full.height() / (denom * 2) >= 2 * height)
            denom *= 2;
        if (denom > 1)
            reader->setScaledSize(QSize((full.width() + denom - 1) / denom, (full.height() + denom - 1) / denom));
    }
    QImage img = reader->read();
    if (img.isNull()) return nullptr;
    return std::make_shared<Picture>(std::move(img));
}

PicturePtr Picture::scaled(int width, int height) const {
    if (m_image.isNull() || width <= 0 || height <= 0) return nullptr;
    QImage img = m_image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (img.isNull()) return nullptr;
    auto p = std::make_shared<Picture>(std::move(img));
    p->m_depth = m_depth;
    if (m_mask && !m_mask->m_image.isNull()) {
        QImage mk = m_mask->m_image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p->m_mask = std::make_shared<Picture>(std::move(mk));
    }
    return p;
}

PicturePtr Picture::compatible() const {
    auto p = std::make_shared<Picture>(to32Bit(m_image.copy()));
    p->m_depth = 32;
    if (m_mask) p->m_mask = std::make_shared<Picture>(to32Bit(m_mask->m_image.copy()));
    return p;
}

} // namespace framework
