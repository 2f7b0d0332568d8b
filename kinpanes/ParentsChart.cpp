/*
 * Lays out a family as cards and paints the part in view. build() makes and places the cards, then
 * gives them a common size and records their heights and largest corner; extent() and paint() work
 * from those stored values, so build() has to run first. render() is paint() directed at a new
 * picture.
 */
#include "kinpanes/ParentsChart.h"

#include <QPainter>
#include <algorithm>

#include "framework/Thread.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"
#include "treecanvas/DrawablePicture.h"
#include "treecanvas/Graphics.h"
#include "treecanvas/PaintScope.h"
#include "treecanvas/PlainDrawableString.h"
#include "widgets/PictureCache.h"

namespace {

const QColor kGround(237, 243, 255);

// The value is a separate item in the plain font, set in by five spaces so that it reads as
// belonging to the bold label before it.
void addLabelled(ContentFrame& card, const QString& label, const QString& value) {
    card.addContent(std::make_shared<PlainDrawableString>(label, QStringLiteral("Arial Bold"), 10));
    card.addContent(
        std::make_shared<PlainDrawableString>(QStringLiteral("     ") + value, QStringLiteral("Arial"), 10));
}

} // namespace

std::shared_ptr<ContentFrame> ParentsChart::card(const std::shared_ptr<EtPerson>& person, qint64 x, qint64 y) {
    auto c = std::make_shared<ContentFrame>(person->getFulltNafn(), QStringLiteral(" "), x, y);
    const QString path = person->getMainPic();
    if (!path.isEmpty()) {
        // Only a picture already in the cache: one not shown anywhere yet is left out.
        if (auto pic = Module1::getPictureFromDatabase(path))
            c->addContent(std::make_shared<DrawablePicture>(pic, 0.5f));
    }
    const QString born = person->getFullanFDag();
    if (!born.isEmpty()) addLabelled(*c, Tungumal::kBirth() + QStringLiteral(" :"), born);
    // The test here is whether the person is deceased, not whether a date exists, so a death
    // without a known date still shows its label. Birth date and place are left out entirely when
    // empty.
    if (person->latinn()) addLabelled(*c, Tungumal::kDayOfDeath(), person->getFullanDDag());
    const QString place = person->getFStadur();
    if (!place.isEmpty()) addLabelled(*c, Tungumal::kBirthPlace() + QStringLiteral(" :"), place);
    c->person = person;
    return c;
}

void ParentsChart::clear() {
    m_cards.clear();
    m_heights.clear();
    m_maxX = m_maxY = 0;
}

void ParentsChart::build(const std::shared_ptr<EtPerson>& father, const std::shared_ptr<EtPerson>& mother,
                         const EtPersonuListi& children, int width, int height) {
    clear();
    std::shared_ptr<ContentFrame> fatherCard, motherCard;
    if (father) {
        fatherCard = card(father, 10, height / 2);
        m_cards.append(fatherCard);
    }
    if (mother) {
        motherCard = card(mother, width - 10, height / 2);
        // The card's width is known only once its items are in, so it is made at the right margin
        // and then moved left by that width: on a canvas 600 wide, a card of 150 goes from x 590
        // to 440.
        motherCard->setX(motherCard->x() - motherCard->width());
        m_cards.append(motherCard);
    }
    qint64 y = 10;
    for (int i = 1; i <= children.count(); ++i) {
        auto child = children.get(i);
        auto c = card(child, 10, y);
        // Children stack by measured height with a gap of 5: if the first card at y 10 is 60 high,
        // the next one starts at 75.
        y += c->height() + 5;
        c->setX((width - c->width()) / 2);
        // Parents are matched by id, so a child of only one of the two gets one line. The child
        // keeps the same card object that is in m_cards, so the resizing below also reaches the
        // card its line leads to.
        if (fatherCard && child->getFadir() == father->getId()) c->parents.append(fatherCard);
        if (motherCard && child->getModir() == mother->getId()) c->parents.append(motherCard);
        m_cards.append(c);
        framework::yieldToEventLoop();
    }

    // Every card as wide as the widest and as high as the highest (each within its own limits),
    // measured here once rather than at every paint.
    int widest = 0, highest = 0;
    for (const auto& c : m_cards) {
        widest = std::max(widest, c->width());
        highest = std::max(highest, c->height());
        m_maxX = std::max(m_maxX, c->x());
        m_maxY = std::max(m_maxY, c->y());
    }
    for (const auto& c : m_cards) {
        c->setWidth(widest);
        c->setHeight(highest);
        // Read back after setHeight() because a card may settle on a height other than the one
        // asked for. The entries follow the order of m_cards, and paint() pairs the two by index.
        m_heights.push_back(c->height());
    }
}

QSize ParentsChart::extent(int viewWidth, int viewHeight) const {
    // Only top-left corners count: with a view 400 high and the lowest card starting at y 900, the
    // chart is 900 high.
    return QSize(int(std::max<qint64>(viewWidth, m_maxX)), int(std::max<qint64>(viewHeight, m_maxY)));
}

void ParentsChart::paint(QPainter& painter, int viewWidth, int viewHeight, int offset) const {
    treecanvas::PaintScope painting;
    const QSize whole = extent(viewWidth, viewHeight);
    const int W = whole.width(), H = whole.height();
    painter.save();
    // The clip trims whatever reaches past the canvas; the restore() at the end lifts it again for
    // the caller's painter.
    painter.setClipRect(0, 0, viewWidth, viewHeight);
    painter.fillRect(0, 0, viewWidth, viewHeight, kGround);

    treecanvas::Graphics g(painter);
    g.foreColor = Qt::black;
    g.textFont.clear();
    g.textSize = 24;
    const QString name = QStringLiteral("Lindvar Software");
    g.drawString(name, int(W / 2 - g.stringWidth(name) / 2), H / 2);
    g.penWidth = 1;
    g.penHeight = 1;
    g.drawRect(0, 0, W, H);

    for (int i = 0; i < m_cards.count(); ++i) {
        const auto& c = m_cards.at(i);
        const qint64 top = c->y() - offset;
        // A card at y 500 and 60 high is drawn at 50 when the scroll is 450; at a scroll of 560
        // its bottom edge lands on 0 and it is skipped.
        if (top >= viewHeight || top + m_heights[size_t(i)] <= 0) continue; // out of view
        if (c->x() >= viewWidth || c->x() + c->width() <= 0) continue;
        if (auto pic = c->data2()) g.drawPicture(*pic, qreal(c->x()), qreal(top));
    }
    // Lines get their own pass over all cards, without the visibility test, because a line can
    // cross the view while the card it starts from is scrolled out. Coming second, they lie over
    // the cards.
    for (const auto& c : m_cards) {
        if (c->parents.isEmpty()) continue;
        g.penWidth = 1;
        g.penHeight = 1;
        g.foreColor = Qt::black;
        c->drawLine(g, offset);
    }
    painter.restore();
}

framework::PicturePtr ParentsChart::render(int viewWidth, int viewHeight, int offset) const {
    // A canvas without width or height still gets a picture of at least one pixel each way, which
    // the painter needs to start.
    auto pic = std::make_shared<framework::Picture>(std::max(1, viewWidth), std::max(1, viewHeight));
    QPainter p(&pic->image());
    paint(p, viewWidth, viewHeight, offset);
    return pic;
}
