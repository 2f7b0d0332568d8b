#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "framework/Object.h"
#include "framework/Picture.h"

// One segment of an ifkSegmentView: a plain record that the control draws, hit-tests and hands
// to its Action handlers (the piece itself, shared, so a change made there shows at the next paint).
class SegmentViewPiece : public framework::Object {
public:
    QString Caption;
    bool Selected = false;
    framework::PicturePtr icon;
    bool Enabled = true;
    QString ToolTip;
    bool Pressed = false;
    QVariant Tag;
    int32_t Width = -1; // -1: automatic width
    bool Unclickable = false;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};
using SegmentViewPiecePtr = std::shared_ptr<SegmentViewPiece>;
