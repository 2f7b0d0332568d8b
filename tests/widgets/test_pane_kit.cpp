// The pane kit: a pane's places table laid out as it grows (pages inside it, utility buttons that
// keep their size), its dark frames, the two grid looks, and the grid drop target's kinds.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

#include "widgets/CGridSort.h"
#include "widgets/DropTargets.h"
#include "widgets/PaneKit.h"
#include "widgets/UtilityButton.h"

using namespace PaneKit;

inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

// A pane of 300 by 200: a title, a grid, a button and a page at (10, 40) holding a label.
class SamplePane : public DesignPane {
public:
    SamplePane() : DesignPane(nullptr, QStringLiteral("SamplePane"), {300, 200}) {
        title = makeTitle(this, "title", QStringLiteral("Title"));
        grid = makeGrid(this, QStringLiteral("grid"), 2, 16, GridLook::oneRow(QStringLiteral("#FFFFFF")));
        button = makeButton(this, "button", 0, QStringLiteral("Add"));
        page = new QWidget(this);
        onPage = new QLabel(page);
        addPlaces({
            {title, {5, 5, 100, 20}, L | T},
            {grid, {5, 40, 200, 120}, L | T | R | B},
            {button, {5, 170, 19, 21}, L | B},
            {page, {10, 40, 280, 150}, L | T | R | B},
        });
        addPlaces({{onPage, {250, 50, 30, 20}, T | R}}, QPoint(10, 40));
        addFrames({{QRect(220, 40, 70, 80), T | R}});
        layOut();
    }
    int columnsSetAt = -1; // the grid's width when the resize hook last ran

    QLabel* title;
    CGridSort* grid;
    UtilityButton* button;
    QWidget* page;
    QLabel* onPage;

protected:
    void resized() override { columnsSetAt = grid->width(); }
};

void send(QWidget* target, QMimeData* data, bool& accepted) {
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    accepted = enter.isAccepted();
    if (accepted) {
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
}

} // namespace

// At the design size every control stands at its design place; grown by (40, 30) the locked edges
// keep their distance, a utility button only moves (it keeps the size of its picture), a page's
// control is placed in page coordinates, and the resize hook runs after the layout.
TEST(PaneKit, PlacesFollowTheLockedEdgesAsThePaneGrows) {
    SamplePane pane;
    pane.show();
    QApplication::processEvents();
    EXPECT_EQ(pane.size(), QSize(300, 200));
    EXPECT_EQ(pane.objectName(), "SamplePane");
    EXPECT_EQ(pane.grid->geometry(), QRect(5, 40, 200, 120));
    const QSize buttonSize = pane.button->size();
    EXPECT_EQ(pane.button->pos(), QPoint(5, 170));
    EXPECT_EQ(pane.onPage->geometry(), QRect(240, 10, 30, 20));

    pane.resize(340, 230);
    QApplication::processEvents();
    EXPECT_EQ(pane.title->geometry(), QRect(5, 5, 100, 20));
    EXPECT_EQ(pane.grid->geometry(), QRect(5, 40, 240, 150));
    EXPECT_EQ(pane.button->pos(), QPoint(5, 200));
    EXPECT_EQ(pane.button->size(), buttonSize);
    EXPECT_EQ(pane.page->geometry(), QRect(10, 40, 320, 180));
    EXPECT_EQ(pane.onPage->geometry(), QRect(280, 10, 30, 20));
    EXPECT_EQ(pane.columnsSetAt, 240);
    EXPECT_EQ(pane.placed(QRect(220, 40, 70, 80), T | R), QRect(260, 40, 70, 80));
}

// The dark frame is painted behind the controls where its locks put it.
TEST(PaneKit, FramesAreDrawnAtTheirPlaces) {
    SamplePane pane;
    pane.page->hide();
    pane.resize(340, 200);
    const QImage image = pane.grab().toImage();
    // Locked to the right, the frame moved from x 220 to 260 (the grid ends at 245).
    EXPECT_EQ(QColor(image.pixel(300, 80)), QColor(0x2D, 0x2D, 0x2D));
    EXPECT_NE(QColor(image.pixel(250, 80)), QColor(0x2D, 0x2D, 0x2D));
}

// One-row grids fade their selection to a colour of their own when they lose the focus; many-row
// grids (the fact panes and pickers) fade it to EBEBEB while their window is inactive.
TEST(PaneKit, GridLooks) {
    QWidget parent;
    CGridSort* one = makeGrid(&parent, QStringLiteral("one"), 3, 16, GridLook::oneRow(QStringLiteral("#FFFFFF")));
    CGridSort* many = makeGrid(&parent, QStringLiteral("many"), 2, 45, GridLook::manyRows());
    EXPECT_EQ(one->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(many->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (CGridSort* g : {one, many}) {
        EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_FALSE(g->showGrid()); // vertical lines only, drawn by the delegate
        EXPECT_EQ(g->font().pixelSize(), 11);
        EXPECT_TRUE(g->styleSheet().contains("selection-background-color: #CCFF55"));
    }
    EXPECT_TRUE(one->styleSheet().contains("QTableView:!focus { selection-background-color: #FFFFFF; }"));
    EXPECT_FALSE(one->styleSheet().contains("!active"));
    EXPECT_TRUE(many->styleSheet().contains("QTableView:!active { selection-background-color: #EBEBEB; }"));
    EXPECT_FALSE(many->styleSheet().contains("!focus"));
    EXPECT_EQ(one->columnCount(), 3);
    EXPECT_EQ(many->defaultRowHeight(), 45);
}

// A grid drop target takes text (files come as their URLs' text) and, where asked, pictures; it
// hands on the text and the whole data.
TEST(PaneKit, GridDropTargetTakesTheKindsAskedFor) {
    QWidget parent;
    CGridSort* grid = makeGrid(&parent, QStringLiteral("g"), 1, 16, GridLook::manyRows());
    grid->resize(200, 100);
    struct Case {
        int kinds;
        bool picture;
    } cases[] = {
        {GridDropTarget::Text, false},
        {GridDropTarget::Text | GridDropTarget::Pictures, true},
    };
    for (const auto& c : cases) {
        auto* target = new GridDropTarget(grid, c.kinds);
        QStringList texts;
        QList<QUrl> urls;
        target->DropObject = [&](const QString& t) { texts << t; };
        target->DropData = [&](const QMimeData* d) { urls += d->urls(); };

        QMimeData text, picture, file;
        text.setText(QStringLiteral("42"));
        picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
        file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
        bool accepted = false;
        send(grid->viewport(), &text, accepted);
        EXPECT_TRUE(accepted) << c.kinds;
        send(grid->viewport(), &picture, accepted);
        EXPECT_EQ(accepted, c.picture) << c.kinds;
        send(grid->viewport(), &file, accepted);
        EXPECT_TRUE(accepted) << c.kinds;
        EXPECT_EQ(texts.value(0), "42") << c.kinds;
        EXPECT_EQ(urls, QList<QUrl>({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))})) << c.kinds;
        delete target;
    }
}
