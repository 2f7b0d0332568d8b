/*
 * Stores finished box images in a map keyed by box address, beside a list of the same keys in
 * order of use. A lookup compares the box with the values saved at store time and drops the entry
 * on a mismatch. Every removal of a single entry goes through erase(), which keeps map, list and
 * byte total in step.
 */
#include "BoxCache.h"

namespace treecanvas {

const QImage* BoxCache::find(const std::shared_ptr<EtEinstaklingur>& box, QRgb colour) {
    auto it = m_entries.find(box.get());
    if (it == m_entries.end()) return nullptr;
    Entry& e = it->second;
    const framework::PicturePtr pic = box->mainpic();
    // An address can be reused by a new box, so the weak pointer must still lead to this one.
    // hasPic tells "had no picture" from "its picture is gone", as both lock to null.
    const bool same = e.box.lock() == box && e.first == box->Strengur && e.second == box->texti &&
                      e.graent == box->graent && e.rautt == box->rautt && e.colour == colour && e.hasPic == bool(pic) &&
                      (!pic || e.pic.lock() == pic);
    if (!same) {
        erase(it);
        return nullptr;
    }
    m_order.splice(m_order.begin(), m_order, e.used);
    return &e.image;
}

const QImage& BoxCache::store(const std::shared_ptr<EtEinstaklingur>& box, QRgb colour, QImage image) {
    auto old = m_entries.find(box.get());
    if (old != m_entries.end()) erase(old);
    // Room is made before inserting, so the new image is kept even if it alone exceeds the limit.
    trim(image.sizeInBytes());
    m_order.push_front(box.get());
    Entry& e = m_entries[box.get()];
    e.box = box;
    e.first = box->Strengur;
    e.second = box->texti;
    e.graent = box->graent;
    e.rautt = box->rautt;
    const framework::PicturePtr pic = box->mainpic();
    e.pic = pic;
    e.hasPic = bool(pic);
    e.colour = colour;
    e.image = std::move(image);
    e.used = m_order.begin();
    m_bytes += e.image.sizeInBytes();
    return e.image;
}

void BoxCache::erase(std::unordered_map<const EtEinstaklingur*, Entry>::iterator it) {
    m_bytes -= it->second.image.sizeInBytes();
    // The list position is stored in the map entry, so it must be used before that entry goes.
    m_order.erase(it->second.used);
    m_entries.erase(it);
}

void BoxCache::trim(qint64 room) {
    while (!m_order.empty() && m_bytes + room > m_limit) erase(m_entries.find(m_order.back()));
}

void BoxCache::clear() {
    m_entries.clear();
    m_order.clear();
    m_bytes = 0;
}

void BoxCache::setLimit(qint64 bytes) {
    m_limit = bytes;
    trim(0);
}

} // namespace treecanvas
