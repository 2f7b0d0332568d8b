#pragma once
#include <QString>

#include "DrawableContent.h"

// A round button of 12 by 12 pixels showing a plus (action "+") or a minus (any other action).
// Its owner places it by `relx` and `rely` and passes clicks to `hit` in the same coordinates.
class LilActionButton : public DrawableContent, public ClickListener {
public:
    explicit LilActionButton(const QString& action) : action(action) {}

    framework::PicturePtr data() override;
    int height() override { return 12; }
    int maxW() override { return 12; }
    int width() override { return 12; }
    void setWidth(int) override {}
    // True when relx <= x <= relx + 12 and rely <= y <= rely + 12.
    bool hit(int x, int y) override;

    int relx = 0;
    int rely = 0;

protected:
    QString action;
};
