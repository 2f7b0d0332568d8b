#pragma once
#include <QWidget>
#include <functional>

#include "framework/Picture.h"

// The small picture push button under lists: add (Type 0), remove (1) or action (2), drawn from
// the named pictures in a normal, a pressed and a disabled state. The owner hears Action (a click)
// and Open.
class UtilityButton : public QWidget {
    Q_OBJECT
public:
    explicit UtilityButton(QWidget* parent = nullptr, int type = 0);

    bool MouseIn = false;
    bool Pressed = false;
    int Type = 0;

    void SetType(int type);
    // Raises the open handling once; called by the first show, or by the owner.
    void open();

    std::function<void()> Action;
    std::function<void()> Open;

    // The picture the button shows in its current state.
    framework::PicturePtr currentPicture() const;
    framework::PicturePtr normalPicture() const { return NormalPicture; }
    framework::PicturePtr pressedPicture() const { return PressedPicture; }
    framework::PicturePtr disabledPicture() const { return DisabledPicture; }

protected:
    void Prepare();

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

    framework::PicturePtr DisabledPicture;
    framework::PicturePtr NormalPicture;
    framework::PicturePtr PressedPicture;

private:
    void drawFallback(QPainter& p) const;
    bool m_opened = false;
};
