// Texts, pictures and small buttons of the frame kit: their sizes, wrapping and renderings.
#include <gtest/gtest.h>

#include "DrawablePicture.h"
#include "LilActionButton.h"
#include "PlainDrawableString.h"
#include "pixels.h"

using namespace canvastest;

TEST(PlainDrawableString, EmptyTextIsOneBlank) {
    PlainDrawableString empty(QString(), "arial", 10);
    PlainDrawableString blank(" ", "arial", 10);
    EXPECT_EQ(empty.text(), " ");
    EXPECT_EQ(empty.width(), blank.width());
    EXPECT_EQ(empty.maxW(), blank.maxW());
    EXPECT_EQ(empty.height(), blank.height());
    empty.setText("");
    EXPECT_EQ(empty.text(), " ");
}

TEST(PlainDrawableString, WidthsAfterMakingAndAssigning) {
    PlainDrawableString s("Jon Jonsson", "arial", 10);
    const int oneLine = s.height();
    EXPECT_EQ(s.width(), s.maxW() + 4);
    EXPECT_GT(s.maxW(), 30);
    EXPECT_EQ(oneLine, s.lineHeight());
    EXPECT_EQ(s.storedHeight(), oneLine);

    s.setWidth(100);
    EXPECT_EQ(s.width(), 104);
    EXPECT_EQ(s.height(), oneLine); // fits
    framework::PicturePtr pic = s.data();
    EXPECT_EQ(pic->width(), 104);
    EXPECT_EQ(pic->height(), oneLine);

    // Too narrow: wraps into more lines; the stored height stays that of the text as assigned.
    s.setWidth(20);
    EXPECT_GE(s.height(), 2 * oneLine);
    EXPECT_EQ(s.storedHeight(), oneLine);
}

// Both lines of a two-line text show, the first one line's height from the top.
TEST(PlainDrawableString, TwoLinesBothShow) {
    PlainDrawableString s("Gudrun Olafsdottir\n(1901 - 1987)", "arial", 10);
    const int line = s.lineHeight();
    EXPECT_EQ(s.storedHeight(), 2 * line);
    EXPECT_EQ(s.firstBaseline(), line - 10 / 3);
    const QImage img = onWhite(*s.data());
    ASSERT_EQ(img.height(), 2 * line);
    EXPECT_GT(darkIn(img, 0, 0, img.width(), line), 20) << "first line";
    EXPECT_GT(darkIn(img, 0, line, img.width(), 2 * line), 20) << "second line";
}

// A wrapped text keeps its first line at the top and puts the rest below, inside the picture.
TEST(PlainDrawableString, WrappedTextStaysInsideItsPicture) {
    PlainDrawableString s("Sigridur Thorbjorg Magnusdottir Eyjolfsson", "arial", 10);
    s.setWidth(80);
    const QImage img = onWhite(*s.data());
    const int line = s.lineHeight();
    ASSERT_GE(img.height(), 2 * line);
    EXPECT_GT(darkIn(img, 0, 0, img.width(), line), 10);
    EXPECT_GT(darkIn(img, 0, img.height() - line, img.width(), img.height()), 10);
}

// An inverted text is drawn bold and measured bold, so it does not wrap at its own width.
TEST(PlainDrawableString, InvertedIsMeasuredInBold) {
    const QString name = "Bartholomew Wolfgang Hemmingsworth-Montgomery";
    PlainDrawableString regular(name, "arial", 10);
    PlainDrawableString bold(name, "arial", 10, true);
    EXPECT_GT(bold.width(), regular.width());
    EXPECT_EQ(bold.height(), bold.lineHeight()) << "one line at its own width";

    framework::PicturePtr pic = bold.data();
    ASSERT_TRUE(pic->hasMask());
    const QImage composed = pic->composed();
    EXPECT_EQ(qAlpha(composed.pixel(composed.width() - 1, 0)), 0) << "transparent ground";
    const int opaqueWhite = countIn(composed, 0, 0, composed.width(), composed.height(), [](QRgb c) {
        return qAlpha(c) > 200 && qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
    });
    EXPECT_GT(opaqueWhite, 50) << "white glyphs";
    // The glyphs reach into the right half, so the text was not cut or wrapped away.
    const int right = countIn(composed, composed.width() / 2, 0, composed.width(), composed.height(),
                              [](QRgb c) { return qAlpha(c) > 200; });
    EXPECT_GT(right, 20);
}

TEST(DrawablePicture, ScaledOnceAndShared) {
    auto source = std::make_shared<framework::Picture>(200, 120);
    source->image().fill(QColor(200, 30, 40));
    DrawablePicture item(source, 0.5f);
    EXPECT_EQ(item.width(), 100);
    EXPECT_EQ(item.height(), 60);
    EXPECT_EQ(item.maxW(), 100);
    item.setWidth(300);
    EXPECT_EQ(item.width(), 100);
    framework::PicturePtr a = item.data();
    EXPECT_EQ(a, item.data());
    EXPECT_NE(a, source);
    EXPECT_TRUE(near(a->image().pixel(50, 30), QColor(200, 30, 40)));
}

TEST(LilActionButton, HitSquareIncludesBothBounds) {
    LilActionButton b("+");
    b.relx = 10;
    b.rely = 20;
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{22, 32, true}, {10, 20, true}, {16, 26, true}, {23, 20, false}, {9, 20, false}, {10, 33, false}};
    for (const Case& c : cases) EXPECT_EQ(b.hit(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(b.width(), 12);
    EXPECT_EQ(b.height(), 12);
    EXPECT_EQ(b.maxW(), 12);
}

// A disc in BB8888 with a white rim; "+" adds a vertical stroke to the minus, any other action not.
TEST(LilActionButton, PlusAndMinus) {
    auto vertical = [](const QString& action) {
        LilActionButton b(action);
        framework::PicturePtr p = b.data();
        EXPECT_EQ(p->width(), 12);
        const QImage c = p->composed();
        EXPECT_EQ(qAlpha(c.pixel(0, 0)), 0) << "corner outside the disc";
        // the horizontal stroke is white in every case
        EXPECT_GT(countIn(c, 3, 5, 8, 6, [](QRgb x) { return qRed(x) > 240 && qGreen(x) > 240; }), 2);
        return countIn(c, 5, 3, 6, 5, [](QRgb x) { return qRed(x) > 240 && qGreen(x) > 240 && qAlpha(x) > 200; });
    };
    EXPECT_GT(vertical("+"), 0);
    EXPECT_EQ(vertical("-"), 0);
    EXPECT_EQ(vertical("x"), 0);
}
