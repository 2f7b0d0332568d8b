#pragma once
#include <QString>

#include "DrawableContent.h"

// A text in one font and size: black on white, or, inverted, white bold glyphs on a transparent
// ground. The width and height are measured when the text is assigned, in the face the text is
// drawn in (bold when inverted).
class PlainDrawableString : public DrawableContent {
public:
    PlainDrawableString(const QString& text, const QString& fontName, int fontSize, bool inverted = false);

    framework::PicturePtr data() override;
    // The height of the text wrapped to `width`, measured anew at every call.
    int height() override;
    // The unwrapped width of the text, measured anew at every call.
    int maxW() override;
    int width() override { return w + 4; }
    void setWidth(int value) override { w = value; }

    QString text() const { return txt.isEmpty() ? QStringLiteral(" ") : txt; }
    void setText(const QString& value);

    // The height stored at the last text assignment (the text on its own lines, unwrapped).
    int storedHeight() const { return h; }
    // The height of one line of the text's face.
    int lineHeight() const;
    // The baseline of the first line in the picture of `data`: one line's height from the top,
    // less a third of the size for the part below the baseline.
    int firstBaseline() const { return lineHeight() - fontSize / 3; }

protected:
    int stringHeight(const QString& s, int wrapWidth) const;
    int stringWidth(const QString& s) const;

    QString fontName;
    int fontSize = 0;
    int h = 0;
    bool inverted = false;
    QString txt;
    int w = 0;
};
