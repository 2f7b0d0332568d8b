/*
 * Shows a person's time line as a picture, in bars or dots, with two year fields that bound it.
 * drawActivePerson collects the points and writes their range into the fields; redrawTimeline then
 * reads the fields back and draws in the way the radio buttons choose. The points stay in listi,
 * so a redraw with other years or the other rendering needn't collect them again.
 */
#include "kinpanes/ccActivePersonTimi.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "framework/TextUtil.h"
#include "kinpanes/TimeLineDrawing.h"
#include "kinpanes/TimeLinePoints.h"
#include "kinpanes/TimeLineScale.h"
#include "model/EtPerson.h"
#include "resources/Tungumal.h"
#include "widgets/pictureViewer.h"

using namespace PaneKit;

namespace {

// The field starts with 0, but the pattern also lets it be empty, so its reader must cope with
// text without digits.
QLineEdit* yearField(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(QString::fromLatin1(name));
    // At most four digits.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), e));
    e->setMaxLength(4);
    e->setAlignment(Qt::AlignRight);
    e->setFont(systemFont(11));
    return e;
}
} // namespace

ccActivePersonTimi::ccActivePersonTimi(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonTimi"), {704, 415}) {
    CreateControls();
    addPlaces({
        {StaticText1, {12, 8, 59, 20}, L | T},
        {efTimeLinefrom, {66, 6, 59, 22}, L | T},
        {StaticText2, {137, 8, 37, 20}, L | T},
        {efTimelineTo, {186, 6, 61, 22}, L | T},
        {rbLine, {373, 8, 100, 20}, L | T},
        {rbPoint, {267, 8, 100, 20}, L | T},
        {pictureViewer1, {1, 40, 702, 368}, L | T | R | B},
    });
    layOut();
}

ccActivePersonTimi::~ccActivePersonTimi() = default;

void ccActivePersonTimi::CreateControls() {
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setRange(0, 20);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(20);
    // Hidden and given no place in the layout, yet in use: its value is the scroll handed to
    // drawBars.
    ScrollBar1->hide();
    StaticText1 = new QLabel(Tungumal::kFrom(), this);
    StaticText1->setFont(systemFont(11));
    efTimeLinefrom = yearField(this, "efTimeLinefrom");
    StaticText2 = new QLabel(Tungumal::kTo(), this);
    StaticText2->setFont(systemFont(11));
    efTimelineTo = yearField(this, "efTimelineTo");
    rbLine = new QRadioButton(Tungumal::kLine(), this);
    rbLine->setObjectName(QStringLiteral("rbLine"));
    rbLine->setFont(systemFont(11));
    rbPoint = new QRadioButton(Tungumal::kPoints(), this);
    rbPoint->setObjectName(QStringLiteral("rbPoint"));
    rbPoint->setFont(systemFont(11));
    // The two buttons share a parent, so Qt unchecks one when the other is checked, and
    // redrawTimeline need test only rbLine.
    rbPoint->setChecked(true);
    pictureViewer1 = new pictureViewer(this);
    pictureViewer1->setObjectName(QStringLiteral("pictureViewer1"));

    connect(efTimeLinefrom, &QLineEdit::editingFinished, this, [this] { efTimeLinefrom_LostFocus(); });
    connect(efTimelineTo, &QLineEdit::editingFinished, this, [this] { efTimelineTo_LostFocus(); });
    connect(rbLine, &QRadioButton::clicked, this, [this] { rbLine_Action(); });
    connect(rbPoint, &QRadioButton::clicked, this, [this] { rbPoint_Action(); });
}

void ccActivePersonTimi::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    ActivePerson = person;
    // Without a person the fields, points and picture stay as they were; only ActivePerson becomes
    // null.
    if (!person) return;
    listi = TimeLine::collectPoints(person);
    // The range is taken from the points that have a year.
    const auto range = TimeLine::yearRange(*listi);
    // setText doesn't emit editingFinished, so filling both fields causes no redraw of its own and
    // the picture is drawn once, below.
    efTimeLinefrom->setText(QString::number(range.from));
    efTimelineTo->setText(QString::number(range.to));
    redrawTimeline();
}

void ccActivePersonTimi::redrawTimeline() {
    timalina = rbLine->isChecked() ? drawTimeLine() : drawTimePoint();
    pictureViewer1->setPicture(timalina);
    pictureViewer1->changeScale(pictureViewer::Zoom100);
}

int ccActivePersonTimi::fieldYear(const QLineEdit* field) const { return framework::Val(field->text()); }

framework::PicturePtr ccActivePersonTimi::drawTimeLine() {
    // Before the first person listi is still null; an empty list gives the call below something to
    // refer to.
    if (!listi) listi = std::make_shared<PointListi>();
    const int H = pictureViewer1->height();
    // Set before the value is read: a smaller maximum pulls the value down with it, so the offset
    // doesn't exceed H.
    ScrollBar1->setMaximum(H);
    return TimeLine::drawBars(pictureViewer1->width(), H, fieldYear(efTimeLinefrom), fieldYear(efTimelineTo), *listi,
                              ScrollBar1->value());
}

framework::PicturePtr ccActivePersonTimi::drawTimePoint() {
    if (!listi) listi = std::make_shared<PointListi>();
    auto pic = TimeLine::drawDots(pictureViewer1->width(), pictureViewer1->height(), fieldYear(efTimeLinefrom),
                                  fieldYear(efTimelineTo), *listi);
    if (pic) ScrollBar1->setMaximum(pictureViewer1->height());
    return pic;
}
