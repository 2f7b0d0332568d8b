#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "EtLina.h"
#include "framework/Collections.h"
#include "framework/Picture.h"

// One person box of a laid-out tree: its position and nominal size in tree coordinates, its two
// lines of text, two marking flags, a thumbnail and the lines drawn with it. The canvas draws the
// box through a content frame; the box itself draws nothing.
// `einstaklingur`: individual.
class EtEinstaklingur {
public:
    EtEinstaklingur();

    static constexpr int kThumbnailHeight = 40;
    // Thumbnails are capped at this width, so a panorama costs no more than a few boxes' worth.
    static constexpr int kMaxThumbnailWidth = 120;

    bool graent = false; // green (`grænt`): drawn in the information colour
    qint64 height = 39;
    std::shared_ptr<framework::ObjectArray<EtLina>> linulisti; // the lines drawn with the box (`línulisti` line list)
    bool rautt = false; // red (`rautt`): drawn in the mother colour (neither flag: the father colour)
    QString Strengur; // the first line of text (`strengur` string)
    QString texti; // the second line of text (`texti` text)
    qint64 width = 400;
    qint64 x = 0;
    qint64 y = 0;

    // The thumbnail, 40 pixels high; nothing until a picture has been assigned.
    framework::PicturePtr mainpic() const { return mmainpic; }
    // Stores the thumbnail of `picture`; no picture (or an empty one) keeps the thumbnail there is.
    void setMainpic(const framework::PicturePtr& picture);

    // Where the box's picture comes from when it is not assigned up front: called by the canvas
    // when it draws the box and has no rendering of it, so pictures are read only for boxes in
    // view. The canvas makes the thumbnail from the result and keeps it only with that rendering.
    std::function<framework::PicturePtr()> mainpicSource;

    // The thumbnail of a picture: 40 pixels high, its width in proportion (40 for a square
    // picture), at most kMaxThumbnailWidth; nothing for no picture or an empty one.
    static framework::PicturePtr thumbnail(const framework::PicturePtr& picture);

private:
    framework::PicturePtr mmainpic;
};
