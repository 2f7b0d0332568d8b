/*
 * Keeps shared pointers in a vector behind int indexes; access, removal and swapping by index all
 * pass one range check that throws, while iteration goes straight to the vector.
 */
#pragma once
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace framework {

// An ordered array of shared objects, addressed by 0-based index.
template <typename T>
class ObjectArray {
public:
    using Ptr = std::shared_ptr<T>;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    void append(Ptr item) { m_items.push_back(std::move(item)); }
    // The element at `index`; throws std::out_of_range outside 0..count()-1.
    const Ptr& at(int index) const { return m_items.at(checked(index)); }
    const Ptr& operator[](int index) const { return at(index); }
    // Later elements move down one place: removing index 1 of three leaves the former element 2 at
    // index 1.
    void remove(int index) { m_items.erase(m_items.begin() + checked(index)); }
    void swap(int i, int j) { std::swap(m_items.at(checked(i)), m_items.at(checked(j))); }
    void clear() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    // With three elements 0 to 2 pass, while -1 and 3 throw; on an empty array every index throws.
    size_t checked(int index) const {
        if (index < 0 || size_t(index) >= m_items.size()) throw std::out_of_range("ObjectArray: index out of range");
        return size_t(index);
    }
    // May hold null pointers and duplicates: append() checks for neither.
    std::vector<Ptr> m_items;
};

using StringArray = QStringList;

} // namespace framework
