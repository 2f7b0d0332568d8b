#pragma once
#include <memory>
#include <vector>

#include "framework/Collections.h"
#include "framework/Picture.h"
#include "treecanvas/ContentFrame.h"

class EtPerson;
class EtPersonuListi;
class QPainter;

// The parents pane's family chart: a card for the father (at the left, half-way down), the mother
// (at the right) and every child of either (a centred column from the top), each child's card
// joined by a line to the card of each parent it shares. Cards are built and measured once per
// person; a paint draws the visible part only: the pale ground, the program's name across the
// middle of the chart, its border, the cards in view and the lines, everything but the ground and
// the name moved up by the scroll.
class ParentsChart {
public:
    // Builds the cards for a canvas of `width` by `height` (W0, H0). Father and mother may be
    // nothing. The loop over the children yields after each card.
    void build(const std::shared_ptr<EtPerson>& father, const std::shared_ptr<EtPerson>& mother,
               const EtPersonuListi& children, int width, int height);
    void clear();

    // The cards in drawing order: father, mother, then the children.
    const framework::ObjectArray<ContentFrame>& cards() const { return m_cards; }
    int count() const { return m_cards.count(); }

    // The chart's size for a canvas of the given size: at least the canvas, widened and deepened
    // to every card's top-left corner.
    QSize extent(int viewWidth, int viewHeight) const;

    // Paints the part of the chart a canvas of the given size shows at the scroll `offset`.
    void paint(QPainter& painter, int viewWidth, int viewHeight, int offset) const;
    // The same part as a picture the size of the canvas.
    framework::PicturePtr render(int viewWidth, int viewHeight, int offset) const;

    // A card for a person, its items by the chart's rules: a blank line, the cached main picture
    // at half size (left out when not cached yet), the birth date, the death date when deceased
    // and the birth place, each with its label.
    static std::shared_ptr<ContentFrame> card(const std::shared_ptr<EtPerson>& person, qint64 x, qint64 y);

private:
    framework::ObjectArray<ContentFrame> m_cards;
    std::vector<int> m_heights; // each card's rendered height, measured once
    qint64 m_maxX = 0, m_maxY = 0; // the largest card corner
};
