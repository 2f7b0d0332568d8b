// Limits on the work of decoding one picture, the same for every decoder in the program: the JPEG
// plug-in (which includes this header on its own, so it holds no Qt and needs no library) and the
// pictures read through Qt. A file that declares a huge size or a progressive stream of endless
// scans is refused before the work starts, not after minutes and gigabytes.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace framework {

// No picture above 2^28 pixels: 16384 x 16384, 1 GB at 32 bits per pixel.
inline constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 28;
// Every scan of a multi-scan (progressive) JPEG passes over the whole picture: at most 2^31 pixels
// times scans (a 200-megapixel picture of ten scans, as the usual progression writes), and never
// more than 1000 scans.
inline constexpr uint64_t kMaxPicturePixelScans = uint64_t(1) << 31;
inline constexpr uint32_t kMaxPictureScans = 1000;

inline bool pictureSizeAllowed(uint64_t width, uint64_t height) {
    return width <= kMaxPicturePixels && height <= kMaxPicturePixels && width * height <= kMaxPicturePixels;
}

inline bool pictureScansAllowed(uint64_t pixels, uint64_t scans) {
    return scans <= kMaxPictureScans && pixels * scans <= kMaxPicturePixelScans;
}

// Walks the markers of a JPEG stream fed to it piece by piece, without decoding: the frame's size
// and the number of scans, as the decoder will meet them. The walk ends at the end-of-image marker,
// at data that is no JPEG stream or that the decoder refuses, or as soon as the limits are passed.
class JpegMarkerWalk {
public:
    // Takes the next piece of the stream; does nothing once the walk has ended.
    void feed(const unsigned char* data, size_t size) {
        size_t i = 0;
        while (i < size && m_state != State::Ended) {
            if (m_state == State::Fill || m_state == State::Entropy) {
                // Only a 0xFF byte can change anything here.
                const void* mark = memchr(data + i, 0xFF, size - i);
                if (!mark) return;
                i = size_t(static_cast<const unsigned char*>(mark) - data);
            } else if (m_state == State::Body && !(isFrame(m_marker) && !m_hasFrame)) {
                const size_t n = m_remaining < size - i ? m_remaining : size - i;
                i += n;
                m_remaining -= uint32_t(n);
                if (m_remaining == 0) segmentDone();
                continue;
            }
            step(data[i++]);
        }
    }
    bool ended() const { return m_state == State::Ended; }
    bool hasFrame() const { return m_hasFrame; }
    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    uint32_t scans() const { return m_scans; }
    // False once the frame or the scans seen so far pass the limits.
    bool withinLimits() const { return !m_overLimits; }

private:
    enum class State { Start, StartMarker, Fill, Code, LengthHigh, LengthLow, Body, Entropy, EntropyMark, Ended };

    void step(unsigned char b) {
        switch (m_state) {
        case State::Start: m_state = b == 0xFF ? State::StartMarker : State::Ended; break;
        case State::StartMarker: m_state = b == 0xD8 ? State::Fill : State::Ended; break;
        case State::Fill: // bytes between segments that are no marker are skipped, as the decoder does
            if (b == 0xFF) m_state = State::Code;
            break;
        case State::Code: marker(b); break;
        case State::LengthHigh:
            m_remaining = uint32_t(b) << 8;
            m_state = State::LengthLow;
            break;
        case State::LengthLow:
            m_remaining |= b;
            if (m_remaining < 2) {
                m_state = State::Ended; // the decoder stops at a bad length
                break;
            }
            m_remaining -= 2;
            m_offset = 0;
            m_state = State::Body;
            if (m_remaining == 0) segmentDone();
            break;
        case State::Body:
            if (isFrame(m_marker) && !m_hasFrame) frameByte(b);
            ++m_offset;
            if (--m_remaining == 0) segmentDone();
            break;
        case State::Entropy:
            if (b == 0xFF) m_state = State::EntropyMark;
            break;
        case State::EntropyMark:
            if (b == 0x00 || (b >= 0xD0 && b <= 0xD7))
                m_state = State::Entropy; // a stuffed byte or a restart marker: the scan goes on
            else if (b != 0xFF)
                marker(b);
            break;
        case State::Ended: break;
        }
    }

    void marker(unsigned char code) {
        if (code == 0xFF) return; // fill bytes before the code
        if (code == 0xD9 || code == 0xD8) {
            m_state = State::Ended; // end of image, or a second start that the decoder refuses
        } else if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            m_state = State::Fill; // no marker, or a marker without a length
        } else {
            m_marker = code;
            m_state = State::LengthHigh;
        }
    }

    static bool isFrame(unsigned char code) {
        return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    }

    void frameByte(unsigned char b) {
        // Sample precision, then the height and the width, each of two bytes.
        if (m_offset == 1) m_height = uint32_t(b) << 8;
        if (m_offset == 2) m_height |= b;
        if (m_offset == 3) m_width = uint32_t(b) << 8;
        if (m_offset == 4) m_width |= b;
    }

    void segmentDone() {
        if (isFrame(m_marker) && !m_hasFrame) {
            m_hasFrame = true;
            if (!pictureSizeAllowed(m_width, m_height)) m_overLimits = true;
        }
        m_state = State::Fill;
        if (m_marker == 0xDA) {
            ++m_scans;
            if (!pictureScansAllowed(uint64_t(m_width) * m_height, m_scans)) m_overLimits = true;
            m_state = State::Entropy;
        }
        if (m_overLimits) m_state = State::Ended;
    }

    State m_state = State::Start;
    unsigned char m_marker = 0;
    uint32_t m_remaining = 0;
    uint32_t m_offset = 0;
    bool m_hasFrame = false;
    bool m_overLimits = false;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_scans = 0;
};

} // namespace framework
