// The kit's built-in button icons: twelve drawn pixel by pixel, three decoded from stored records.
#include <QColor>
#include <QImage>
#include <cstring>

#include "InterfaceKitSupport.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"

namespace InterfaceKitSupport {
namespace {

// Stored icon records (base64): width and height (little-endian 32-bit), bytes per pixel, two
// unused fields, then per pixel the mask level and red, green, blue.
const char* const kFullScreenData =
    "FQAAAA8AAAAECAAAKAAAACgAAAAoAAAAngAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAACeAAAAKAAAACgAAAAoAAAAJQAAACUAAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAACUAAAAlAAAAIwAAAP8AAAAjAAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAAIwAAAP8AAAAjAAAAmwAAAP8AAAD/AAAAIAAAAP8AAAD/AAAA"
    "kAAAAEEAAABBAAAAQQAAAEEAAABBAAAAQQAAAEEAAACQAAAA/wAAAP8AAAAgAAAA/wAAAP8AAACbAAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAAAdAAAAHQAAAB0AAAAdAAAAHQAAAB0AAAAdAAAAHQAAAB0AAAAdAAAAHQAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAAD/AAAA/wAAAP8AAAAbAAAAGwAAABsAAAAbAAAAGwAAABsAAAAbAAAAGwAAABsAAAAbAAAAGwAAAP8AAAD/AAAA"
    "/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAAYAAAAGAAAABgAAAAYAAAAGAAAABgAAAAYAAAAGAAAABgAAAAYAAAA"
    "GAAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAAWAAAAFgAAABYAAAAWAAAAFgAAABYAAAAWAAAA"
    "FgAAABYAAAAWAAAAFgAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAATAAAAEwAAABMAAAATAAAA"
    "EwAAABMAAAATAAAAEwAAABMAAAATAAAAEwAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAAQAAAA"
    "EAAAABAAAAAQAAAAEAAAABAAAAAQAAAAEAAAABAAAAAQAAAAEAAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAAAOAAAADgAAAA4AAAAOAAAADgAAAA4AAAAOAAAADgAAAA4AAAAOAAAADgAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "kQAAAP8AAAD/AAAACwAAAP8AAAD/AAAAhQAAADAAAAAwAAAAMAAAADAAAAAwAAAAMAAAADAAAACFAAAA/wAAAP8AAAALAAAA"
    "/wAAAP8AAACRAAAACAAAAP8AAAAIAAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAAD/AAAACAAAAP8AAAAIAAAABgAAAAYAAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAAYAAAAGAAAAAwAAAAMAAAADAAAAjgAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAACOAAAAAwAAAAMAAAADAAAA";
const char* const kGearData =
    "DwAAAA8AAAAECAAA////////////////////////////////AKqqqgCqqqoAqqqq////////////////////////////////"
    "////////////////////////////////AKSkpACCgoIApKSk//////////////////////////////////////////8Anp6e"
    "AJ6env//////////AJ6engB8fHwAnp6e//////////8Anp6eAJ6env////////////////////8AmJiYAHZ2dgCYmJgAdnZ2"
    "AHZ2dgB2dnYAdnZ2AHZ2dgCYmJgAdnZ2AJiYmP//////////////////////////AJKSkgBwcHAAcHBwAHBwcABwcHAAcHBw"
    "AHBwcABwcHAAkpKS////////////////////////////////AGpqagBqamoAampqAGpqagBqamoAampqAGpqagBqamoAampq"
    "////////////////AIaGhgCGhoYAhoaGAGRkZABkZGQAZGRk////////////////AGRkZABkZGQAZGRkAIaGhgCGhoYAhoaG"
    "AICAgABeXl4AXl5eAF5eXgBeXl4AXl5e////////////////AF5eXgBeXl4AXl5eAF5eXgBeXl4AgICAAHt7ewB7e3sAe3t7"
    "AFlZWQBZWVkAWVlZAFlZWQBZWVkAWVlZAFlZWQBZWVkAWVlZAHt7ewB7e3sAe3t7////////////////AFNTUwBTU1MAU1NT"
    "AFNTUwBTU1MAU1NTAFNTUwBTU1MAU1NT////////////////////////////////AG9vbwBNTU0ATU1NAE1NTQBNTU0ATU1N"
    "AE1NTQBNTU0Ab29v//////////////////////////8AaWlpAEdHRwBpaWkAR0dHAEdHRwBHR0cAR0dHAEdHRwBpaWkAR0dH"
    "AGlpaf////////////////////8AY2NjAGNjY///////////AGNjYwBBQUEAY2Nj//////////8AY2NjAGNjY///////////"
    "////////////////////////////////AF1dXQA7OzsAXV1d////////////////////////////////////////////////"
    "////////////////AFdXVwBXV1cAV1dX////////////////////////////////";
const char* const kClearData =
    "DgAAAA4AAAAECAAA/wAAAP8AAAD/AAAA/wAAAP0AAADtAAAA5QAAAOUAAADtAAAA/QAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA"
    "/wAAAP8AAADlAAAAygAAALgAAACyAAAAsgAAALgAAADKAAAA5QAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA3AAAALgAAACyAAAA"
    "sgAAALIAAACyAAAAsgAAALIAAAC4AAAA3AAAAP8AAAD/AAAA/wAAAOUAAAC4AAAAgGBgYFXAwMCyAAAAsgAAALIAAACyAAAA"
    "VcDAwIBgYGC4AAAA5QAAAP8AAAD9AAAAygAAALIAAABVwMDAAP///1XAwMCyAAAAsgAAAFXAwMAA////VcDAwLIAAADKAAAA"
    "/QAAAO0AAAC4AAAAsgAAALIAAABVwMDAAP///1XAwMBVwMDAAP///1XAwMCyAAAAsgAAALgAAADtAAAA5QAAALIAAACyAAAA"
    "sgAAALIAAABVwMDAAP///wD///9VwMDAsgAAALIAAACyAAAAsgAAAOUAAADlAAAAsgAAALIAAACyAAAAsgAAAFXAwMAA////"
    "AP///1XAwMCyAAAAsgAAALIAAACyAAAA5QAAAO0AAAC4AAAAsgAAALIAAABVwMDAAP///1XAwMBVwMDAAP///1XAwMCyAAAA"
    "sgAAALgAAADtAAAA/QAAAMoAAACyAAAAVcDAwAD///9VwMDAsgAAALIAAABVwMDAAP///1XAwMCyAAAAygAAAP0AAAD/AAAA"
    "5QAAALgAAACAYGBgVcDAwLIAAACyAAAAsgAAALIAAABVwMDAgGBgYLgAAADlAAAA/wAAAP8AAAD/AAAA3AAAALgAAACyAAAA"
    "sgAAALIAAACyAAAAsgAAALIAAAC4AAAA3AAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA5QAAAMoAAAC4AAAAsgAAALIAAAC4AAAA"
    "ygAAAOUAAAD/AAAA/wAAAP8AAAD/AAAA/wAAAP8AAAD/AAAA/QAAAO0AAADlAAAA5QAAAO0AAAD9AAAA/wAAAP8AAAD/AAAA"
    "/wAAAA==";

// Splits 0xRRGGBB into its three bytes; 0x2B292B becomes red 43, green 41, blue 43, fully opaque.
QColor rgb(unsigned v) { return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)); }

// Writes outside the image are dropped, and the shapes below count on it: some lines run one
// column past the right edge, such as the list view's 0 to 11 on an image 11 pixels wide.
void setPx(QImage& img, int x, int y, const QColor& c) {
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixelColor(x, y, c);
}

// Whole-pixel shapes: fill covers x..x+w-1, y..y+h-1; a horizontal line covers x1..x2.
void fill(QImage& img, int x, int y, int w, int h, const QColor& c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) setPx(img, xx, yy, c);
}

void line(QImage& img, int x1, int x2, int y, const QColor& c) {
    for (int x = x1; x <= x2; ++x) setPx(img, x, y, c);
}

// A border one pixel thick, drawn inside the w by h rectangle and leaving the interior as it was.
// At a width or height of 2 there is no interior, so the result is a solid bar, which the plus and
// minus shapes use.
void outline(QImage& img, int x, int y, int w, int h, const QColor& c) {
    if (w <= 0 || h <= 0) return;
    line(img, x, x + w - 1, y, c);
    line(img, x, x + w - 1, y + h - 1, c);
    for (int yy = y; yy < y + h; ++yy) {
        setPx(img, x, yy, c);
        setPx(img, x + w - 1, yy, c);
    }
}

// Turns one base64 record into a picture with its mask, or returns null when the data is too short
// or the header gives an unsupported format or size. Pixels start at byte 12 and take four bytes
// each even when the header says three per pixel; that field only picks a depth of 24 or 32.
framework::PicturePtr storedIcon(const char* base64) {
    const QByteArray data = framework::decodeBase64(QByteArray(base64));
    // The header reads below index bytes 0 to 8 without a check of their own, so this test has to
    // come first.
    if (data.size() < 12) return nullptr;
    auto u32 = [&data](int at) {
        // The cast to quint8 keeps bytes of 0x80 and above from being sign-extended where char is
        // signed. The lowest byte comes first: 0x10, 0x01, 0, 0 gives 272.
        return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 | quint32(quint8(data[at + 2])) << 16 |
               quint32(quint8(data[at + 3])) << 24;
    };
    const quint32 width = u32(0);
    const quint32 height = u32(4);
    const int bytesPerPixel = quint8(data[8]);
    const int depth = bytesPerPixel == 4 ? 32 : bytesPerPixel == 3 ? 24 : 0;
    // The limit of 4096 a side is tested before the product is formed, which keeps the 64-bit
    // arithmetic from overflowing. A 10 by 10 record needs at least 12 + 4 * 100 = 412 bytes;
    // extra bytes at the end are ignored.
    if (depth == 0 || width == 0 || height == 0 || width > 4096 || height > 4096 ||
        qint64(data.size()) < 12 + qint64(4) * width * height)
        return nullptr;
    auto picture = std::make_shared<framework::Picture>(int(width), int(height), depth);
    QImage& colour = picture->image();
    QImage& mask = picture->mask()->image();
    int at = 12;
    for (int y = 0; y < int(height); ++y) {
        for (int x = 0; x < int(width); ++x) {
            const int level = quint8(data[at]);
            mask.setPixelColor(x, y, QColor(level, level, level));
            colour.setPixelColor(x, y, QColor(quint8(data[at + 1]), quint8(data[at + 2]), quint8(data[at + 3])));
            at += 4;
            // The picture has not been returned yet, so the caller never sees it half filled,
            // however long the yields take.
            framework::yieldToEventLoop();
        }
        framework::yieldToEventLoop();
    }
    return picture;
}

// One mask pixel of the home icon. The level is a 0xRRGGBB value, not a single grey byte: 0x282728
// is 40, 39, 40.
struct HomePixel {
    int x, y;
    unsigned level;
};
// Pixels not listed stay white in the mask. Rows 6 to 9, for instance, skip columns 4 and 5, which
// leaves a gap two pixels wide at the bottom of the shape.
const HomePixel kHome[] = {
    {4, 0, 0x282728}, {5, 0, 0x282728}, {3, 1, 0x2B292B}, {4, 1, 0x353334}, {5, 1, 0x363434}, {6, 1, 0x2B292A},
    {2, 2, 0x292828}, {3, 2, 0x343333}, {4, 2, 0x3C3A3B}, {5, 2, 0x3C3A3B}, {6, 2, 0x343333}, {7, 2, 0x292728},
    {1, 3, 0x252525}, {2, 3, 0x302F30}, {3, 3, 0x383636}, {4, 3, 0x393839}, {5, 3, 0x393739}, {6, 3, 0x383637},
    {7, 3, 0x312F2F}, {8, 3, 0x252525}, {0, 4, 0x232122}, {1, 4, 0x2D2B2C}, {2, 4, 0x333232}, {3, 4, 0x353434},
    {4, 4, 0x353334}, {5, 4, 0x353334}, {6, 4, 0x353334}, {7, 4, 0x333131}, {8, 4, 0x2D2B2C}, {9, 4, 0x232122},
    {1, 5, 0x2D2C2C}, {2, 5, 0x302F2F}, {3, 5, 0x302E2F}, {4, 5, 0x302F2F}, {5, 5, 0x302E2F}, {6, 5, 0x302E2F},
    {7, 5, 0x302F2F}, {8, 5, 0x2D2C2C}, {1, 6, 0x272626}, {2, 6, 0x2B2A2A}, {3, 6, 0x2A2929}, {6, 6, 0x2A2829},
    {7, 6, 0x2C2A2A}, {8, 6, 0x272626}, {1, 7, 0x212021}, {2, 7, 0x262525}, {3, 7, 0x222222}, {6, 7, 0x232222},
    {7, 7, 0x272525}, {8, 7, 0x212020}, {1, 8, 0x1E1D1D}, {2, 8, 0x232121}, {3, 8, 0x1E1D1D}, {6, 8, 0x1E1C1D},
    {7, 8, 0x222121}, {8, 8, 0x1E1D1D}, {1, 9, 0x1B1919}, {2, 9, 0x1F1E1D}, {3, 9, 0x1B1A19}, {6, 9, 0x1B1A1A},
    {7, 9, 0x1E1D1D}, {8, 9, 0x1B1919},
};

struct Size {
    int w, h;
};
// Indexed by icon id, so the order has to follow ifkButtonIconID, and the 15 entries match the id
// check in buttonIcon.
const Size kSizes[15] = {{9, 9},   {9, 9}, {16, 16}, {16, 16}, {16, 16}, {21, 15}, {11, 10}, {11, 10},
                         {13, 10}, {8, 8}, {8, 8},   {10, 10}, {10, 10}, {15, 15}, {14, 14}};

// Builds the 9 by 9 mask in layers: a dark grey square, white over the cut-away ends, then up to
// two lighter greys per row along the slanted edge. The edge goes last because the left triangle's
// cuts cover its pixels. Row 1 on the left: white 0 to 6, then column 5 light and 6 medium, with 7
// and 8 left dark.
void drawTriangleMask(QImage& m, bool left) {
    const QColor white(255, 255, 255);
    fill(m, 0, 0, 9, 9, rgb(0x393939));
    // Rows cut away from the square (-1: none): the left triangle's run from column 0 to leftEnd,
    // the right one's from rightStart to column 8.
    const int leftEnd[9] = {8, 6, 4, 2, -1, 2, 4, 6, 8};
    // Not the exact mirror of leftEnd: these cuts start just beyond the edge pixels. The finished
    // triangles still mirror each other; row 1 on the right ends with 0 and 1 dark, 2 medium, 3
    // light and 4 to 8 white.
    const int rightStart[9] = {2, 4, 6, 8, -1, 8, 6, 4, 2};
    for (int y = 0; y < 9; ++y) {
        if (left && leftEnd[y] >= 0)
            line(m, 0, leftEnd[y], y, white);
        else if (!left && rightStart[y] >= 0)
            line(m, rightStart[y], 8, y, white);
    }
    // The mask is switched to whole-pixel (non-anti-aliased) drawing: our pixel helpers already are.
    const int lightX[9] = {7, 5, 3, 1, 0, 1, 3, 5, 7};
    const int darkX[9] = {8, 6, 4, 2, -1, 2, 4, 6, 8};
    for (int y = 0; y < 9; ++y) {
        // The right triangle mirrors the same tables as 8 - x. Row 4 is the tip, with a light
        // pixel at column 0 or 8 and no medium one.
        setPx(m, left ? lightX[y] : 8 - lightX[y], y, rgb(0xB8B8B8));
        if (darkX[y] >= 0) setPx(m, left ? darkX[y] : 8 - darkX[y], y, rgb(0x7C7C7C));
    }
}

} // namespace

// Decoded icons return early with the size from their own record. A drawn icon is one flat ink
// colour, and its shape exists in the mask alone. Each call builds a fresh picture; nothing is
// cached here.
framework::PicturePtr buttonIcon(int id) {
    if (id < 0 || id > 14) return nullptr;
    if (id == FullScreen) return storedIcon(kFullScreenData);
    if (id == Gear) return storedIcon(kGearData);
    if (id == Clear) return storedIcon(kClearData);

    const Size size = kSizes[id];
    auto picture = std::make_shared<framework::Picture>(size.w, size.h, 32);
    // A range test on the ids: Add, Remove and Action are consecutive, and a new id placed between
    // them would take the grey ink too.
    const QColor ink = (id >= Add && id <= Action) ? rgb(0x484848) : rgb(0x000000);
    fill(picture->image(), 0, 0, size.w, size.h, ink);
    QImage& m = picture->mask()->image();
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // The triangles are left out because drawTriangleMask fills its whole 9 by 9 mask itself.
    if (id != TriangleLeft && id != TriangleRight) fill(m, 0, 0, size.w, size.h, white);

    switch (id) {
    case TriangleLeft:
    case TriangleRight: drawTriangleMask(m, id == TriangleLeft); break;
    case AlignLeft:
    case AlignCenter:
    case AlignRight: {
        const QColor c = rgb(0x393939);
        // Picks one row from each table, so the alignments differ only in where the strokes lie.
        // The line at y 4 runs 0 to 12, 2 to 14 or 4 to 16; column 16 is outside the 16-pixel
        // image and is dropped by setPx.
        const int shift = id == AlignLeft ? 0 : id == AlignCenter ? 1 : 2;
        const int row4[3][2] = {{0, 12}, {2, 14}, {4, 16}};
        const int row8[3][4] = {{0, 4, 6, 10}, {3, 7, 9, 13}, {6, 10, 12, 16}};
        const int row12[3][2] = {{0, 8}, {4, 12}, {8, 16}};
        line(m, row4[shift][0], row4[shift][1], 4, c);
        line(m, row8[shift][0], row8[shift][1], 8, c);
        line(m, row8[shift][2], row8[shift][3], 8, c);
        line(m, row12[shift][0], row12[shift][1], 12, c);
        break;
    }
    case IconView:
        outline(m, 0, 0, 4, 4, black);
        outline(m, 7, 0, 4, 4, black);
        outline(m, 0, 6, 4, 4, black);
        outline(m, 7, 6, 4, 4, black);
        break;
    case ListView:
        for (int y : {0, 3, 6, 9}) line(m, 0, 11, y, black);
        break;
    case ColumnView:
        // The inner outline shares its top and bottom rows with the frame, so only its sides at
        // columns 4 and 8 show, splitting the frame into three cells three pixels wide.
        outline(m, 0, 0, 13, 10, black);
        outline(m, 4, 0, 5, 10, black);
        break;
    case Add:
        outline(m, 0, 3, 8, 2, black);
        outline(m, 3, 0, 2, 8, black);
        break;
    case Remove: outline(m, 0, 3, 8, 2, black); break;
    case Action:
        // The order matters, since later strokes overwrite earlier ones: grey rings, then black
        // spokes and ring, then single pixels. Row 1 ends with 0x6F6F70 at column 1, black at 2,
        // light grey at 3, black at 4 and 5, and the same mirrored up to column 8.
        outline(m, 1, 1, 8, 8, rgb(0xBDBDBD));
        outline(m, 3, 3, 4, 4, rgb(0xA8A8A8));
        outline(m, 0, 4, 3, 2, black);
        outline(m, 7, 4, 3, 2, black);
        outline(m, 4, 0, 2, 3, black);
        outline(m, 4, 7, 2, 3, black);
        outline(m, 2, 2, 6, 6, black);
        for (auto [x, y] : {std::pair{1, 2}, {2, 1}, {7, 1}, {8, 2}, {1, 7}, {2, 8}, {7, 8}, {8, 7}})
            setPx(m, x, y, black);
        for (auto [x, y] : {std::pair{1, 1}, {8, 1}, {1, 8}, {8, 8}}) setPx(m, x, y, rgb(0x6F6F70));
        for (auto [x, y] : {std::pair{3, 3}, {6, 6}, {3, 6}, {6, 3}}) setPx(m, x, y, rgb(0x4B4B4B));
        break;
    case Home:
        for (const HomePixel& p : kHome) setPx(m, p.x, p.y, rgb(p.level));
        break;
    default: break;
    }
    return picture;
}

} // namespace InterfaceKitSupport
