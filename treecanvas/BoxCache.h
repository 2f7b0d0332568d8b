#pragma once
#include <QImage>
#include <QString>
#include <list>
#include <memory>
#include <unordered_map>

#include "EtEinstaklingur.h"

namespace treecanvas {

// Renderings of person boxes, kept while they take no more memory than a limit; the least
// recently drawn go first. A rendering is used again only while the box still exists and shows the
// same texts, flags, picture and title colour.
class BoxCache {
public:
    explicit BoxCache(qint64 limitBytes) : m_limit(limitBytes) {}

    // The rendering of `box` in `colour`, or nothing when there is none that still fits it.
    const QImage* find(const std::shared_ptr<EtEinstaklingur>& box, QRgb colour);
    // Keeps `image` as the rendering of `box` in `colour` (with its picture as it stands) and
    // returns the kept image.
    const QImage& store(const std::shared_ptr<EtEinstaklingur>& box, QRgb colour, QImage image);
    void clear();
    void setLimit(qint64 bytes);
    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_entries.size()); }

private:
    struct Entry {
        std::weak_ptr<EtEinstaklingur> box;
        QString first, second;
        bool graent = false, rautt = false; // the box's marking flags (see EtEinstaklingur)
        std::weak_ptr<framework::Picture> pic;
        bool hasPic = false;
        QRgb colour = 0;
        QImage image;
        std::list<const EtEinstaklingur*>::iterator used;
    };
    void erase(std::unordered_map<const EtEinstaklingur*, Entry>::iterator it);
    void trim(qint64 room);

    qint64 m_limit;
    qint64 m_bytes = 0;
    std::unordered_map<const EtEinstaklingur*, Entry> m_entries;
    std::list<const EtEinstaklingur*> m_order; // most recently used first
};

} // namespace treecanvas
