#pragma once
#include <QString>
#include <QWidget>
#include <vector>

#include "widgets/DesignLayout.h"

class QDialog;
class QMenuBar;

namespace framework {
class MenuHandler;
}

namespace search {

// The content area of a window laid out at fixed positions: controls keep their distance from the
// edges they are locked to when the window is resized (the left and top edges unless told).
class AnchoredContent : public QWidget {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    AnchoredContent(QWidget* parent, QSize design);

    // Names the control, gives it the system font at 11 pixels and places it at its design bounds.
    template <typename W>
    W* place(W* w, const QString& name, QRect bounds, int edges = Left | Top) {
        placeWidget(w, name, bounds, edges);
        return w;
    }
    void placeWidget(QWidget* w, const QString& name, QRect bounds, int edges);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Anchored {
        QWidget* widget;
        QRect design;
        int edges;
    };
    QSize m_design;
    std::vector<Anchored> m_children;
};

// Makes `window` a frame of the shared menu bar (when `handler` is given) above an anchored
// content area of the design size, and gives that area.
AnchoredContent* frameWindow(QDialog* window, QSize design, framework::MenuHandler* handler);
// Sets the height of the window's content area (the menu bar stays above it); a shown window is
// kept inside the available area of its screen, so it may get less.
void setContentHeight(QDialog* window, AnchoredContent* content, int height);
// The height of the window's content area (the window's height less the menu bar's).
int contentHeight(const QDialog* window);

using DesignLayout::systemFont;

} // namespace search
