// Kit support: theme colours, container base, visibility and state, frames, painter contexts,
// metrics, caption fitting and caption and icon placement.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets/InterfaceKitSupport.h"
#include "widgets/ifkColors.h"
#include "widgets/ifkContainerControl.h"

namespace IKS = InterfaceKitSupport;

namespace {

// The colour source is shared by the whole process. Resetting it in a destructor also covers a
// test that returns early from a failed ASSERT, so no later test sees this one's colours.
struct ColourSourceGuard {
    ~ColourSourceGuard() { ifkColors::setThemeTextColorSource(nullptr); }
};

// Does the same for the theme identifier source.
struct ThemeGuard {
    ~ThemeGuard() { IKS::setThemeIdentifierSource(nullptr); }
};

// One flat colour lets a test find the icon's edges by looking at single pixels.
framework::PicturePtr solidIcon(int w, int h, QColor c) {
    auto p = std::make_shared<framework::Picture>(w, h, 32);
    p->image().fill(c);
    p->mask(); // all opaque
    return p;
}

} // namespace

TEST(KitColours, ConvertsSixteenBitComponentsByDivision) {
    struct Case {
        uint16_t in;
        int out;
    };
    // The divisor is 257, with the fraction dropped: 65280 / 257 = 254.007 gives 254, where taking
    // the high byte would give 255. 65535 / 257 is exactly 255, so full intensity is kept.
    for (Case c : {Case{65535, 255}, Case{65280, 254}, Case{32896, 128}, Case{32767, 127}, Case{0, 0}}) {
        const QColor q = ifkColors::convert({c.in, c.in, c.in});
        EXPECT_EQ(q.red(), c.out) << c.in;
        EXPECT_EQ(q.green(), c.out);
        EXPECT_EQ(q.blue(), c.out);
    }
}

TEST(KitColours, ThemeAnswersAndFailures) {
    ColourSourceGuard guard;
    // White is written even when the answer is a failure, so only the status can tell whether the
    // colour counts.
    ifkColors::setThemeTextColorSource([](int32_t n, ifkColors::RGBColor& out) {
        out = {65535, 65535, 65535};
        return n == ifkColors::kThemeTextColorMenuItemActive ? 0 : -1;
    });
    EXPECT_EQ(ifkColors::TextActive(), QColor(255, 255, 255));
    // The source failed for this number, so the standard colour is used and the white it wrote is
    // ignored.
    EXPECT_EQ(ifkColors::TextDisabled(), ifkColors::standardDisabledTextColor());

    // On failure GetTextColor returns false and leaves the caller's colour as it was.
    QColor kept(1, 2, 3);
    EXPECT_FALSE(ifkColors::GetTextColor(36, kept));
    EXPECT_EQ(kept, QColor(1, 2, 3));

    // With every lookup failing, the active text and a text colour asked for by number both fall
    // back to black.
    ifkColors::setThemeTextColorSource([](int32_t, ifkColors::RGBColor&) { return -50; });
    EXPECT_EQ(ifkColors::TextActive(), QColor(0, 0, 0));
    EXPECT_EQ(ifkColors::TextColor(7), QColor(0, 0, 0));
}

TEST(KitContainer, RemembersWhereItOpened) {
    QWidget window;
    window.resize(600, 500);
    auto* c = new ifkContainerControl(&window);
    c->setGeometry(288, 249, 100, 100);
    // Placing the container does not set its base. The base stays 0 until the container is first
    // shown.
    EXPECT_EQ(c->BaseX, 0);
    EXPECT_EQ(c->BaseY, 0);
    window.show();
    EXPECT_EQ(c->BaseX, 288);
    EXPECT_EQ(c->BaseY, 249);
    // Moving and reopening must not record a new base, because the bounds of the controls inside
    // are reckoned from the first opening place.
    c->move(10, 20);
    c->hide();
    c->show();
    EXPECT_EQ(c->BaseX, 288);
    EXPECT_EQ(c->BaseY, 249);
}

TEST(KitBounds, ControlsInContainersAndPlainParents) {
    QWidget window;
    window.resize(800, 600);
    auto* container = new ifkContainerControl(&window);
    container->setGeometry(100, 200, 300, 300);
    auto* inContainer = new QWidget(container);
    inContainer->setGeometry(20, 30, 40, 50);

    // A plain widget with this property set to true is treated as a container too, without being
    // an ifkContainerControl.
    auto* outer = new QWidget(&window);
    outer->setProperty("eykContainerControl", true);
    outer->setGeometry(5, 5, 200, 200);
    auto* inner = new QWidget(outer);
    inner->setProperty("eykContainerControl", true);
    inner->setGeometry(10, 10, 100, 100);
    auto* nested = new QWidget(inner);
    nested->setGeometry(1, 2, 3, 4);

    auto* group = new QGroupBox(&window);
    group->setGeometry(400, 10, 100, 100);
    auto* inGroup = new QWidget(group);
    inGroup->setGeometry(3, 4, 10, 10);

    window.show();
    container->move(50, 50); // moving after opening changes nothing

    struct Case {
        QWidget* w;
        float x, y, width, height;
    };
    // A control's place is its own position plus that of its nearest container: 100 + 20 and 200 +
    // 30 for the first, from the opening place and not from (50, 50). The nested one adds only the
    // inner container, 10 + 1 and 10 + 2, leaving out the outer one's 5. In a group box it is 400
    // + 3 and 10 + 4.
    for (Case c : {Case{inContainer, 120, 230, 40, 50}, Case{nested, 11, 12, 3, 4}, Case{inGroup, 403, 14, 10, 10}}) {
        const IKS::FrameRecord r = IKS::getBounds(c.w);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
    }
    // The container's own bounds do include the outer container: 5 + 10 = 15 both ways.
    const IKS::FrameRecord ib = IKS::getContainerBounds(inner);
    EXPECT_EQ(ib.left, 15);
    EXPECT_EQ(ib.top, 15);
    // The drawing surface is the top window, however many containers or groups lie between. A
    // widget without a parent is its own surface, and null gives null.
    EXPECT_EQ(IKS::getGraphics(nested), &window);
    EXPECT_EQ(IKS::getGraphics(inGroup), &window);
    QWidget loose;
    EXPECT_EQ(IKS::getGraphics(&loose), &loose);
    ifkContainerControl ownWindow; // a container shown as a window of its own
    auto* inOwnWindow = new QWidget(&ownWindow);
    EXPECT_EQ(IKS::getGraphics(inOwnWindow), &ownWindow);
    EXPECT_EQ(IKS::getGraphics(nullptr), nullptr);
}

TEST(KitState, DisplayableFollowsTheNearestPage) {
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    // The first page added becomes the current one, so page1 starts out hidden behind it. The tab
    // widget takes over both pages.
    tabs->addTab(page0, "a");
    tabs->addTab(page1, "b");
    auto* onPage1 = new QWidget(page1);
    auto* group = new QGroupBox(page1);
    auto* inGroup = new QWidget(group);
    window.show();

    // A direct child of a page that is not current cannot be displayed.
    EXPECT_FALSE(IKS::Displayable(onPage1));
    EXPECT_TRUE(IKS::Displayable(inGroup)); // only the nearest level counts
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(IKS::Displayable(onPage1));
    // On the current page the control's own visibility still decides.
    onPage1->hide();
    EXPECT_FALSE(IKS::Displayable(onPage1));
    EXPECT_FALSE(IKS::Displayable(nullptr));
}

TEST(KitState, EnabledStatusNeedsEnabledAndActive) {
    QWidget window;
    auto* control = new QWidget(&window);
    // The control is enabled, but its window has not been shown and so cannot be active.
    EXPECT_EQ(IKS::EnabledStatus(control), IKS::Inactive); // window not active
    window.show();
    window.activateWindow();
    // Activation is answered by the window system some time after the call, so the status is read
    // only once it has arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(IKS::EnabledStatus(control), IKS::Active);
    control->setEnabled(false);
    EXPECT_EQ(IKS::EnabledStatus(control), IKS::Inactive);
}

TEST(KitTheme, VisualThemeIdentifier) {
    ThemeGuard guard;
    EXPECT_TRUE(IKS::CurrentVisualTheme().startsWith("org.eyk.theme."));
    struct Case {
        int status;
        QString id;
        bool using_;
    };
    // The identifier ending in "none" means no theme whatever its letter case. A failing status
    // means the same whatever identifier came with it.
    for (const Case& c :
         {Case{0, "org.eyk.theme.fusion", true}, Case{0, "ORG.EYK.THEME.NONE", false}, Case{-1, "whatever", false}}) {
        // The case is captured by copy because the source outlives the loop: the last one, with
        // status -1, is still installed for the check after it.
        IKS::setThemeIdentifierSource([c](QString& id) {
            id = c.id;
            return c.status;
        });
        EXPECT_EQ(IKS::isUsingVisualTheme(), c.using_) << c.id.toStdString();
    }
    EXPECT_EQ(IKS::CurrentVisualTheme(), IKS::kThemeVisualStyleError());
    EXPECT_EQ(IKS::kThemeVisualStyleError(), QString("Unable to retreive Visual Style Name"));
}

TEST(KitContexts, CreateAndReleasePairs) {
    // The count covers the whole process, so the test compares with the count at its start and not
    // with 0.
    const int before = IKS::openContextCount();
    // No image gives context 0 and opens nothing. Releasing 0 is allowed, so a caller need not
    // test for it first.
    EXPECT_EQ(IKS::CreateCGContext(nullptr, true), 0);
    EXPECT_EQ(IKS::openContextCount(), before);
    IKS::ReleaseQDCGRef(0);
    IKS::ReleaseQDCGRef(987654); // never opened: ignored

    QImage a(40, 30, QImage::Format_RGB32);
    QImage b(40, 30, QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    const int ca = IKS::CreateCGContext(&a, true);
    const int cb = IKS::CreateCGContext(&b, false);
    ASSERT_NE(ca, 0);
    ASSERT_NE(cb, 0);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(IKS::openContextCount(), before + 2);
    // Both contexts draw at the same (10, 10). In the unflipped one y counts from the bottom, so
    // in an image 30 high the pixel lands in row 30 - 1 - 10 = 19.
    IKS::contextPainter(ca)->fillRect(10, 10, 1, 1, Qt::black);
    IKS::contextPainter(cb)->fillRect(10, 10, 1, 1, Qt::black);
    IKS::ReleaseQDCGRef(ca);
    EXPECT_EQ(IKS::contextPainter(ca), nullptr);
    // Releasing one context leaves the other open and usable.
    ASSERT_NE(IKS::contextPainter(cb), nullptr);
    IKS::ReleaseQDCGRef(cb);
    EXPECT_EQ(IKS::openContextCount(), before);

    EXPECT_EQ(QColor(a.pixel(10, 10)), QColor(Qt::black)); // flipped: y grows downwards
    EXPECT_EQ(QColor(b.pixel(10, 19)), QColor(Qt::black)); // not flipped: from the bottom
    EXPECT_EQ(QColor(b.pixel(10, 10)), QColor(Qt::white));
}

TEST(KitMetrics, FixedSizeIgnoresItsOtherArguments) {
    QWidget w;
    for (int metric : {10, 15, 103, 43, 93, 131, 37}) {
        EXPECT_GT(IKS::FixedSize(metric), 0) << metric;
        // The widget, the text and the last number do not change the answer.
        EXPECT_EQ(IKS::FixedSize(metric, &w, "x", 7), IKS::FixedSize(metric));
    }
    // A number that stands for no metric gives 0.
    EXPECT_EQ(IKS::FixedSize(-5), 0);
}

TEST(KitCaption, AcceleratorMarks) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A pair of marks becomes one, and a single mark is dropped. In "a&&&b" the first two make the
    // "&" and the third goes, which leaves "a&b".
    for (Case c : {Case{"Save && Quit", "Save & Quit"}, Case{"&Open", "Open"}, Case{"a&&&b", "a&b"}, Case{"", ""},
                   Case{"plain", "plain"}}) {
        EXPECT_EQ(IKS::stripAccelerators(c.in), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(KitCaption, FittingAtAverageCharacterWidth) {
    // Eight pixels a character makes the average width exactly 8, so the cuts can be worked out by
    // hand.
    auto eight = [](const QString& s) { return int(s.size()) * 8; };
    struct Case {
        const char* text;
        int room;
        const char* out;
    };
    // A text that is too wide keeps room / average - 1 characters, cut to an integer, and one
    // place goes to the ellipsis: five letters and the ellipsis take 48 of 50 pixels. Room 10
    // gives 0.25, so only the ellipsis is left. An empty text gets none.
    const Case cases[] = {
        {"abcdefghij", 50, "abcde\u2026"}, // 50 / 8 - 1 = 5.25
        {"abcdefghij", 80, "abcdefghij"}, // fits exactly
        {"abcdefghij", -10, "\u2026"}, // an icon wider than the rectangle
        {"abcdefghij", 10, "\u2026"}, // n below 1
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IKS::fitCaption(QString::fromUtf8(c.text), c.room, eight), QString::fromUtf8(c.out))
            << c.text << " room " << c.room;
    // A measure that answers 0 never divides by zero.
    EXPECT_EQ(IKS::fitCaption("abc", -1, [](const QString&) { return 0; }), QString::fromUtf8("\u2026"));
}

TEST(KitCaption, IconPlacementAndFilters) {
    QImage img(60, 40, QImage::Format_RGB32);
    auto draw = [&](int alignment, int iconStyle, const QString& caption, int placement) {
        // White before every call, so a dark pixel can only come from the latest drawing. The
        // painter ends with the lambda, before any pixel is read.
        img.fill(Qt::white);
        QPainter p(&img);
        IKS::DrawCaptionAndIcon(p, caption, 0, 0, 20, 10, alignment, IKS::Normal, solidIcon(4, 4, Qt::black), placement,
                                iconStyle, 1);
    };
    auto black = [&](int x, int y) { return QColor(img.pixel(x, y)) == QColor(Qt::black); };

    // Empty caption, icon left, centred: the icon alone is centred, no gap reserved.
    draw(0, IKS::ifkIconStyle::Normal, QString(), IKS::ifkIconPlacement::Left);
    // A 4 by 4 icon in 20 by 10 starts at (20 - 4) / 2 = 8 and (10 - 4) / 2 = 3, so it covers
    // columns 8 to 11 and rows 3 to 6. The two white pixels pin its left and right edges.
    EXPECT_TRUE(black(8, 3));
    EXPECT_TRUE(black(11, 6));
    EXPECT_FALSE(black(7, 3));
    EXPECT_FALSE(black(12, 3));
    // Alignment 4 (left, top): the icon keeps its vertical centre, 8 pixels in.
    draw(4, IKS::ifkIconStyle::Normal, QString(), IKS::ifkIconPlacement::Left);
    EXPECT_TRUE(black(8, 3));
    // Icon above: centred horizontally in the whole rectangle, at the alignment's row (top: 2).
    draw(3, IKS::ifkIconStyle::Normal, QString(), IKS::ifkIconPlacement::Above);
    EXPECT_TRUE(black(8, 2));
    EXPECT_FALSE(black(8, 1));
    // Alignment outside 0..8: top-left corner.
    draw(9, IKS::ifkIconStyle::Normal, QString(), IKS::ifkIconPlacement::Left);
    // Only the column goes to the corner, and the row is still the vertical centre.
    EXPECT_TRUE(black(0, 3));
    // Icon style 5 draws no icon.
    draw(0, 5, QString(), IKS::ifkIconPlacement::Left);
    EXPECT_FALSE(black(8, 3));
    // Pressed style darkens (black stays black); disabled halves the opacity: grey.
    draw(0, IKS::ifkIconStyle::Disabled, QString(), IKS::ifkIconPlacement::Left);
    // Black at half opacity over white comes out near 127. The wide limits leave room for
    // rounding.
    const QColor grey(img.pixel(9, 4));
    EXPECT_GT(grey.red(), 100);
    EXPECT_LT(grey.red(), 160);
}

TEST(KitCaption, PenIsLeftAtTheCaptionColour) {
    ColourSourceGuard guard;
    // Blue for number 34 and red for every other, so the pen's colour tells which number was asked
    // for.
    ifkColors::setThemeTextColorSource([](int32_t n, ifkColors::RGBColor& out) {
        out = n == 34 ? ifkColors::RGBColor{0, 0, 65535} : ifkColors::RGBColor{65535, 0, 0};
        return 0;
    });
    QImage img(100, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    struct Case {
        int style;
        int state;
        QColor pen;
    };
    // EngravedInversed leaves a white pen whatever the source says. States 1 and 2 take colour 34,
    // and state 0 takes another number.
    for (Case c : {Case{IKS::EngravedInversed, 0, Qt::white}, Case{IKS::Normal, 1, QColor(0, 0, 255)},
                   Case{IKS::Engraved, 2, QColor(0, 0, 255)}, Case{IKS::Shadow, 0, QColor(255, 0, 0)}}) {
        IKS::DrawCaptionAndIcon(p, "Hello", 0, 0, 100, 30, 0, c.style, nullptr, 0, 0, c.state);
        EXPECT_EQ(p.pen().color(), c.pen) << c.style << "/" << c.state;
    }
}
