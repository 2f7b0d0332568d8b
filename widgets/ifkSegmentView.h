#pragma once
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "SegmentViewPiece.h"
#include "framework/Picture.h"

// The kit's segmented control: a row of adjoining segments, each with a caption, an icon or both.
// The owner adds segments with AddSegment (usually in its Open handler), sets their fields through
// Segment, and learns of every choice through Action. Faces are painted by the kit's own theme
// drawing (styles 0, 1, 2 and 4) or from small built-in pictures (style 3).
class ifkSegmentView : public QWidget {
    Q_OBJECT
public:
    explicit ifkSegmentView(QWidget* parent = nullptr);

    // How one segment's face is drawn: a connected segment (styles 0 and 1) or a button (styles 2
    // and 4), with its theme state (0 inactive, 1 active, 2 pressed, 6 rollover), value (1 on),
    // size code, position (0 first, 1 middle, 2 last, 3 only), adornment bits (4 focus, 16
    // trailing separator) and rectangle in the control.
    struct ThemeFace {
        bool button = false;
        int kind = 0;
        int state = 0;
        int value = 0;
        int size = 0;
        int position = 0;
        int adornment = 0;
        QRect rect;
    };

    std::vector<SegmentViewPiecePtr> Segment;
    int32_t Mode = 0;
    QString TextFont = QStringLiteral("System");
    int32_t TextSize = 0;

    int32_t Style() const { return mStyle; }
    void setStyle(int32_t style); // rebuilds the background picture; no repaint
    int32_t Size() const { return mSize; }
    void setSize(int32_t size); // repaints

    void AddSegment(const QString& caption, const framework::PicturePtr& icon = nullptr,
                    const QVariant& tag = QVariant());
    // The index of the last segment (-1 when there is none).
    int32_t Count() const { return int32_t(Segment.size()) - 1; }
    using QWidget::update;
    // Asks for a repaint of the whole control; the argument has no effect.
    void update(bool) { QWidget::update(); }
    SegmentViewPiecePtr SelectedSegment() const;
    SegmentViewPiecePtr SegmentByTag(const QVariant& tag) const;

    // Hit test at x: the enabled, clickable segment strictly inside whose edges x lies, or nothing.
    // Uses the automatic width of the last drawing pass.
    SegmentViewPiecePtr selectSeg(int x);
    // The control's width divided by the number of segments (0 without segments).
    double oldsegWidth() const;

    // State read by tests and by the drawing.
    double autoSegWidth() const { return m_autoSegWidth; }
    int32_t focusIndex() const { return mValue; }
    bool hasKeyboardFocus() const { return hasFocus; }
    int32_t mouseOverSegment() const { return mouseOverSeg; }
    const framework::PicturePtr& backgroundPicture() const { return fakePalletGraphics; }
    // The height of the caption band (25 in styles 3 and 4, else from Size, else the height).
    int bandHeight() const;
    // The width of each segment for a given automatic width.
    std::vector<int> segmentWidths(double autoWidth) const;
    // The automatic width for the current size and segments.
    double computeAutoSegWidth() const;
    // The faces the drawing pass draws (styles 0, 1, 2 and 4), with the layout of the last pass.
    std::vector<ThemeFace> themeFaces() const;

    // How one segment's caption and icon are drawn: the kit's text style, icon style (the filter the
    // icon is drawn through) and active flag.
    struct CaptionFace {
        int textStyle = 0;
        int iconStyle = 0;
        int active = 0;
    };
    std::vector<CaptionFace> captionFaces() const;
    // The index of the clickable segment strictly inside whose edges x lies, enabled or not (-1 for
    // none). Tool tips follow it, so a disabled segment still tells what it is for.
    int segmentUnder(int x) const;

signals:
    void Action(SegmentViewPiecePtr piece);
    void Open();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void applyMode(const SegmentViewPiecePtr& piece);
    void handleKey(int key);
    // The next enabled segment after (step 1) or before (step -1) the index; -1 when there is none.
    int enabledSegmentFrom(int index, int step) const;
    void buildfakePalletGraphics();
    void drawFace(QPainter& p, const ThemeFace& face) const;
    QFont captionFont() const;

    int32_t mStyle = 0;
    int32_t mSize = 0;
    int32_t mValue = 0;
    SegmentViewPiecePtr previouslySelected;
    bool hasFocus = false;
    double m_autoSegWidth = 0;
    framework::PicturePtr fakePalletGraphics;
    int32_t mouseOverSeg = -1;
    bool m_opened = false;
    bool m_passingFocus = false;
};
