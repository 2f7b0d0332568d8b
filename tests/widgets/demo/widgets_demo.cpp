// Shows each control of the widget kit in one window: search field, segmented controls in their
// five styles, themed sliders and bars, the built-in icons through every filter, a container, and
// the grid, mouse-up slider, picture buttons, picture viewer and reflection canvas.
#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "widgets/CGridSort.h"
#include "widgets/InterfaceKitSupport.h"
#include "widgets/ReflectionCanvas.h"
#include "widgets/UtilityButton.h"
#include "widgets/cSlider.h"
#include "widgets/ifkContainerControl.h"
#include "widgets/ifkSearchField.h"
#include "widgets/ifkSegmentView.h"
#include "widgets/ifkSlider.h"
#include "widgets/pictureViewer.h"

namespace IKS = InterfaceKitSupport;

namespace {

// The parent owns the label, so callers may ignore the returned pointer.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 200) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 18);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The fifteen built-in icons, one row per filter.
class IconTable : public QWidget {
public:
    explicit IconTable(QWidget* parent) : QWidget(parent) {
        // Made once: painting never decodes.
        for (int id = 0; id <= 14; ++id) icons.push_back(IKS::buttonIcon(id));
    }
    // Indexed by icon id: the constructor fills it in id order, and paintEvent reads icons[id]
    // without a check, so both loops must cover the same ids, 0 to 14.
    std::vector<framework::PicturePtr> icons;

protected:
    // Lays the icons out in cells of 26 by 26 pixels, starting at x 62 to leave room for the row
    // names. Icon 3 in the "pressed" row (style 2) lands at x 62 + 78 = 140 and y 2 + 52 = 54.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(236, 236, 236));
        // A name's position is the filter number handed to DrawCaptionAndIcon, so the order
        // matters. Another row needs the loop bound of 5 raised and the widget made taller than
        // the 132 pixels main gives it.
        const char* rows[] = {"plain", "disabled", "pressed", "engraved", "inverse"};
        for (int style = 0; style < 5; ++style) {
            p.setPen(Qt::black);
            p.drawText(QRect(0, 4 + style * 26, 60, 22), Qt::AlignVCenter, rows[style]);
            // The inverse row gets a dark ground in place of the light grey. It has to be filled
            // before the icons of that row are drawn, or it would cover them.
            if (style == 4) p.fillRect(QRect(62, 2 + style * 26, 15 * 26, 26), QColor(90, 110, 150));
            for (int id = 0; id <= 14; ++id)
                IKS::DrawCaptionAndIcon(p, QString(), 62 + id * 26, 2 + style * 26, 26, 26, 0, 0, icons[size_t(id)], 0,
                                        style, 1);
        }
    }
};

// Paints straight into the image of a new picture. The painter is declared after the picture, so
// it ends before the caller receives the result, and the picture lives on through the returned
// pointer.
framework::PicturePtr samplePicture(int w, int h) {
    auto pic = std::make_shared<framework::Picture>(w, h, 32);
    QPainter p(&pic->image());
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(120, 170, 230));
    sky.setColorAt(1, QColor(230, 240, 250));
    p.fillRect(0, 0, w, h, sky);
    p.setBrush(QColor(70, 130, 60));
    p.setPen(Qt::NoPen);
    // The ellipse is larger than the picture, so only its top shows, as a hill. At 300 by 200 it
    // spans x -60 to 360 and y 120 to 280, and the image edge cuts off the rest.
    p.drawEllipse(QRectF(-w * 0.2, h * 0.6, w * 1.4, h * 0.8));
    p.setBrush(QColor(250, 210, 80));
    p.drawEllipse(QPointF(w * 0.75, h * 0.25), h * 0.12, h * 0.12);
    return pic;
}

} // namespace

// Builds the window with fixed coordinates, then runs the event loop. The application object comes
// first because widgets need it, and the window owns the controls. The handlers mostly capture
// control pointers by value, which stay valid because the window outlives the loop. Several
// segmented controls get their segments in an Open handler, which is connected before the window
// is shown.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Widget kit");
    window.resize(1060, 700);

    // Search field with a scope menu and live search.
    label(&window, "Search field", 12, 8);
    auto* search = new ifkSearchField(&window);
    search->setGeometry(12, 28, 283, 25);
    auto* scope = new QMenu(&window);
    QAction* byFirst = scope->addAction("First name");
    scope->addAction("Last name");
    // An action that is not checkable ignores being checked, so without this no tick could mark
    // the chosen scope.
    for (QAction* a : scope->actions()) a->setCheckable(true);
    auto* searchEcho = new QLabel(&window);
    searchEcho->setGeometry(305, 31, 240, 18);
    QObject::connect(search, &ifkSearchField::Open, [=] {
        search->setMenu(scope);
        search->setSelectedMenuItem(byFirst);
        search->setDescriptiveText(ifkSearchField::kDefaultSearchCaption());
        search->setToolTip(ifkSearchField::kDefaultSearchHelpTag());
        search->setUseLiveSearch(true);
        search->setText("Jon"); // shows the cancel button
    });
    QObject::connect(search, &ifkSearchField::TextChanged,
                     [=] { searchEcho->setText("searching for \"" + search->Text() + "\""); });
    // Makes the chosen action the selected one, in place of "First name" from the Open handler.
    QObject::connect(search, &ifkSearchField::MenuAction, [=](QAction* a) { search->setSelectedMenuItem(a); });

    // Segmented controls.
    label(&window, "Segmented control, styles 0 to 4", 12, 64, 300);
    auto* actionEcho = new QLabel(&window);
    actionEcho->setGeometry(320, 64, 220, 18);
    // Shared by five of the segmented controls. It shows the caption when there is one and
    // otherwise the tag: clicking "Family" gives "Action: Family", while the captionless plus
    // button gives "Action: add".
    auto echo = [=](SegmentViewPiecePtr p) {
        actionEcho->setText("Action: " + (p->Caption.isEmpty() ? p->Tag.toString() : p->Caption));
    };

    auto* panes = new ifkSegmentView(&window);
    panes->setGeometry(12, 86, 530, 24);
    panes->setStyle(1);
    panes->setSize(1);
    QObject::connect(panes, &ifkSegmentView::Open, [=] {
        for (const char* c :
             {"Family", "Parents", "Generations", "Text", "Media", "Residence", "Sources", "Information", "Time line"})
            panes->AddSegment(c);
        // Has to follow the loop, since there is no segment 0 to select until the first one has
        // been added.
        panes->Segment[0]->Selected = true;
    });
    QObject::connect(panes, &ifkSegmentView::Action, echo);

    auto* operations = new ifkSegmentView(&window);
    operations->setGeometry(12, 118, 300, 24);
    operations->Mode = 2;
    QObject::connect(operations, &ifkSegmentView::Open, [=] {
        operations->setStyle(2);
        // These segments have no caption, so the tag in the third argument is what the echo label
        // shows for them.
        operations->AddSegment(QString(), IKS::buttonIcon(IKS::Add), "add");
        operations->AddSegment(QString(), IKS::buttonIcon(IKS::Remove), "remove");
        operations->AddSegment(QString(), IKS::buttonIcon(IKS::Action), "action");
        operations->AddSegment("1,234 persons", nullptr, "count");
        operations->AddSegment(QString(), nullptr, "empty");
        const char* tips[] = {"Add a person", "Delete the selected persons", "More actions"};
        // Covers the three icon segments only, pairing each with the tip at the same index.
        // Changing the order of the AddSegment calls above means changing the tips too, as well as
        // the indexes used for the count segment below.
        for (int i = 0; i < 3; ++i) {
            operations->Segment[size_t(i)]->Width = 24;
            operations->Segment[size_t(i)]->ToolTip = tips[i];
        }
        operations->Segment[3]->Width = 150;
        // The count is there to be read, not pressed, unlike the icon segments beside it.
        operations->Segment[3]->Unclickable = true;
    });
    QObject::connect(operations, &ifkSegmentView::Action, echo);

    auto* views = new ifkSegmentView(&window);
    views->setGeometry(330, 118, 64, 22);
    QObject::connect(views, &ifkSegmentView::Open, [=] {
        views->AddSegment(QString(), IKS::buttonIcon(IKS::IconView), "icons");
        views->AddSegment(QString(), IKS::buttonIcon(IKS::ListView), "list");
        views->Segment[0]->Selected = true;
    });
    QObject::connect(views, &ifkSegmentView::Action, echo);

    auto* painted = new ifkSegmentView(&window);
    painted->setGeometry(12, 150, 300, 25);
    painted->setStyle(3);
    QObject::connect(painted, &ifkSegmentView::Open, [=] {
        for (const char* c : {"Day", "Week", "Month", "Year"}) painted->AddSegment(c);
        // One segment is selected and another is bold, so the two looks can be compared within the
        // same style.
        painted->Segment[2]->Selected = true;
        painted->Segment[3]->Bold = true;
    });
    QObject::connect(painted, &ifkSegmentView::Action, echo);

    auto* filter = new ifkSegmentView(&window);
    filter->setGeometry(330, 145, 212, 32);
    filter->setStyle(4);
    QObject::connect(filter, &ifkSegmentView::Open, [=] {
        for (const char* c : {"All", "This month", "Today"}) filter->AddSegment(c);
        filter->Segment[0]->Selected = true;
        filter->Segment[2]->Enabled = false;
    });
    QObject::connect(filter, &ifkSegmentView::Action, echo);

    // Themed sliders and bars.
    label(&window, "Themed slider", 12, 188);
    auto* reliabilityText = new QLabel(&window);
    reliabilityText->setGeometry(285, 204, 60, 18);
    auto* reliability = new ifkSlider(&window);
    reliability->setGeometry(12, 200, 266, 27);
    reliability->Maximum = 100;
    reliability->LiveScroll = true;
    // Connected before the value is set below, so the starting 70 can reach the label as well as
    // later changes. The maximum is also set first, so that 70 lies within the range.
    QObject::connect(reliability, &ifkSlider::ValueChanged,
                     [=] { reliabilityText->setText(QString::number(reliability->value()) + " %"); });
    reliability->setValue(70);

    auto* ticked = new ifkSlider(&window);
    ticked->setGeometry(12, 232, 266, 30);
    ticked->Maximum = 100;
    ticked->NumTickMarks = 5;
    ticked->TickDirection = 1;
    auto* tickedValue = new QLineEdit(&window);
    tickedValue->setGeometry(285, 236, 50, 22);
    // The line edit is attached before the value is set, so the slider already knows its partner
    // when it receives 25.
    ticked->connectedControl = tickedValue;
    ticked->setValue(25);

    struct Bar {
        int kind, max, value, y;
        const char* name;
    };
    // The first two rows share kind 1 and differ in their numbers: the indeterminate bar is the
    // one with a maximum of 0. Rows are 20 pixels apart and each bar is 16 high, which leaves a
    // gap of 4.
    const Bar bars[] = {{1, 100, 60, 270, "progress"},
                        {1, 0, 0, 290, "indeterminate"},
                        {2, 100, 35, 310, "relevance"},
                        {3, 100, 40, 330, "scroll bar"}};
    for (const Bar& b : bars) {
        auto* s = new ifkSlider(&window);
        s->setGeometry(12, b.y, 266, 16);
        s->Maximum = b.max;
        s->setKind(b.kind);
        s->setValue(b.value);
        auto* l = new QLabel(b.name, &window);
        l->setGeometry(285, b.y, 100, 16);
    }
    auto* vertical = new ifkSlider(&window);
    // No orientation is set here; the geometry, taller than it is wide, is all that sets this
    // slider apart from the horizontal ones.
    vertical->setGeometry(400, 200, 24, 150);
    vertical->Maximum = 10;
    vertical->setValue(3);
    auto* disabled = new ifkSlider(&window);
    disabled->setGeometry(440, 200, 100, 24);
    disabled->Maximum = 10;
    disabled->setValue(6);
    disabled->setEnabled(false);

    // Built-in icons through the filters.
    label(&window, "Built-in icons and filters", 12, 360, 300);
    auto* icons = new IconTable(&window);
    // Matches what paintEvent draws: 62 pixels for the names plus 15 cells of 26 make 452 across,
    // and 2 plus 5 rows of 26 make 132 down.
    icons->setGeometry(12, 380, 62 + 15 * 26, 132);

    // A container: kit controls inside are placed through the position it opened at.
    label(&window, "Container with a segmented control", 12, 524, 300);
    auto* container = new ifkContainerControl(&window);
    container->setGeometry(12, 544, 300, 60);
    // A plain child widget does not fill its background by itself, so the palette colour set below
    // needs this to show.
    container->setAutoFillBackground(true);
    QPalette pal = container->palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 245));
    container->setPalette(pal);
    auto* inner = new ifkSegmentView(container);
    // Relative to the container, which sits at 12, 544, so the control appears at 22, 554 in the
    // window.
    inner->setGeometry(10, 10, 200, 24);
    inner->AddSegment("Pedigree");
    inner->AddSegment("Chart");
    inner->Segment[1]->Selected = true;
    auto* where = new QLabel(container);
    where->setGeometry(10, 38, 280, 18);
    // A zero timer fires only once the event loop runs, which is after window.show() below.
    // Reading the positions directly here would take them before the container had been shown.
    QTimer::singleShot(0, [=] {
        const IKS::FrameRecord r = IKS::getBounds(inner);
        where->setText(QString("BaseX %1, BaseY %2; inner control at %3, %4")
                           .arg(container->BaseX)
                           .arg(container->BaseY)
                           .arg(r.left)
                           .arg(r.top));
    });

    // The other controls of the kit.
    label(&window, "Sortable grid", 570, 8);
    auto* grid = new CGridSort(&window);
    grid->setGeometry(570, 28, 470, 160);
    grid->setColumnCount(3);
    grid->setHeading(1, "Name");
    grid->setHeading(2, "Born");
    grid->setHeading(3, "Place");
    // The rows are out of order in all three columns, so sorting by any of them visibly moves
    // something.
    const char* people[][3] = {{"Anna Jonsdottir", "1902", "Akureyri"},
                               {"Bjorn Olafsson", "1899", "Reykjavik"},
                               {"Gudrun Sigurdardottir", "1931", "Husavik"},
                               {"Einar Bjornsson", "1925", "Selfoss"},
                               {"Helga Einarsdottir", "1958", "Isafjordur"}};
    for (auto& person : people) {
        auto row = std::make_shared<framework::StyleGridRow>(grid);
        // Grid columns count from 1 and the array from 0, hence c + 1: "1902" at index 1 goes into
        // column 2, under "Born".
        for (int c = 0; c < 3; ++c) row->cell(c + 1).text = person[c];
        grid->appendRow(row);
    }
    grid->setColumnWidth1(1, 190);

    label(&window, "Mouse-up slider", 570, 198);
    auto* mouseUp = new cSlider(Qt::Horizontal, &window);
    mouseUp->setGeometry(570, 218, 260, 24);
    mouseUp->setRange(0, 100);
    mouseUp->setValue(40);

    label(&window, "Picture buttons", 850, 198);
    // The loop counter is also the button's type, so the row shows types 0 to 2 at x 850, 880 and
    // 910.
    for (int t = 0; t < 3; ++t) {
        auto* b = new UtilityButton(&window, t);
        b->setGeometry(850 + t * 30, 218, 24, 22);
    }

    label(&window, "Picture viewer", 570, 252);
    auto* viewer = new pictureViewer(&window);
    viewer->setGeometry(570, 272, 230, 200);
    // At 300 pixels the picture is wider than the viewer's 230, so this shows how an oversized
    // picture is handled.
    viewer->setPicture(samplePicture(300, 200));

    label(&window, "Reflection canvas", 820, 252);
    auto* reflection = new ReflectionCanvas(&window);
    reflection->setGeometry(820, 272, 220, 220);
    // Half the height of the 220-pixel canvas, which leaves as much room again for the reflection.
    reflection->setImage(samplePicture(160, 110));

    window.show();
    window.activateWindow();
    // Setting the variable is enough, even to an empty value. The window is captured by reference,
    // which holds because the timer can fire only while exec() below is running.
    if (qEnvironmentVariableIsSet("EYK_DEMO_DEBUG"))
        QTimer::singleShot(2000,
                           [&] { qInfo() << "active" << window.isActiveWindow() << QApplication::activeWindow(); });
    return app.exec();
}
