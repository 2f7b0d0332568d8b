#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Object.h"

namespace framework {

// Text-keyed dictionary that lists its keys in insertion order. Keys compare ignoring letter case
// when the dictionary is made case-insensitive (the default, as the application's dictionaries are).
template <typename V>
class Dictionary : public Object {
public:
    explicit Dictionary(bool caseInsensitive = true) : m_ci(caseInsensitive) {}

    int count() const { return int(m_entries.size()); }
    bool hasKey(const QString& key) const { return m_index.contains(fold(key)); }

    // The value of a present key; throws std::out_of_range for a missing one (use lookup instead).
    const V& value(const QString& key) const {
        auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd()) throw std::out_of_range("Dictionary: missing key");
        return m_entries[*it].second;
    }
    // The value of the key, or `fallback` when the key is missing.
    V lookup(const QString& key, const V& fallback = V()) const {
        auto it = m_index.constFind(fold(key));
        return it == m_index.constEnd() ? fallback : m_entries[*it].second;
    }
    std::optional<V> find(const QString& key) const {
        auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd()) return std::nullopt;
        return m_entries[*it].second;
    }
    // Replaces the value of a present key (keeping its place and its first spelling) or appends.
    void setValue(const QString& key, V v) {
        QString k = fold(key);
        auto it = m_index.constFind(k);
        if (it != m_index.constEnd()) {
            m_entries[*it].second = std::move(v);
        } else {
            m_index.insert(k, int(m_entries.size()));
            m_entries.emplace_back(key, std::move(v));
        }
    }
    bool remove(const QString& key) {
        auto it = m_index.find(fold(key));
        if (it == m_index.end()) return false;
        int pos = *it;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + pos);
        for (auto& p : m_index)
            if (p > pos) --p;
        return true;
    }
    void clear() {
        m_entries.clear();
        m_index.clear();
    }
    QStringList keys() const {
        QStringList out;
        out.reserve(int(m_entries.size()));
        for (const auto& e : m_entries) out << e.first;
        return out;
    }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(m_entries.size());
        for (const auto& e : m_entries) out.push_back(e.second);
        return out;
    }
    // Entries in insertion order: (key as first given, value).
    const std::vector<std::pair<QString, V>>& entries() const { return m_entries; }

private:
    QString fold(const QString& k) const { return m_ci ? k.toCaseFolded() : k; }
    bool m_ci;
    std::vector<std::pair<QString, V>> m_entries;
    QHash<QString, int> m_index;
};

// The dictionary of shared objects (pictures of the picture cache, records by key).
using ObjectDictionary = Dictionary<ObjectPtr>;

} // namespace framework
