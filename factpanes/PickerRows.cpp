#include "factpanes/PickerRows.h"

#include <QSet>

#include "framework/TextUtil.h"

namespace PickerRows {

namespace {

inline char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// One code point of the text from `i` on: 2 units for a surrogate pair, else 1.
inline qsizetype step(QStringView t, qsizetype i) {
    return (i + 1 < t.size() && t[i].isHighSurrogate() && t[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Compared unit by unit (a pair in the pattern matches the same pair in the text); '_' takes one
// code point, '%' any run, as SQLite's LIKE does.
bool match(QStringView p, QStringView t) {
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == u'%') {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && p[pi] == u'_') {
            ++pi;
            ti += step(t, ti);
        } else if (pi < p.size() && fold(p[pi].unicode()) == fold(t[ti].unicode())) {
            ++pi;
            ++ti;
        } else if (starP >= 0) {
            pi = starP + 1;
            starT += step(t, starT);
            ti = starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'%') ++pi;
    return pi == p.size();
}

} // namespace

bool like(const QString& pattern, const QString& text) {
    if (text.isNull()) return false;
    return match(pattern, text);
}

Rows::Rows(framework::RecordSetPtr rows, const QStringList& searchColumns, Make make, bool distinct)
    : m_rows(rows ? std::move(rows) : std::make_shared<framework::RecordSet>()), m_make(std::move(make)) {
    for (const QString& c : searchColumns) {
        const int i = m_rows->columnIndex(c);
        if (i >= 0) m_columns.push_back(i);
    }
    const int n = m_rows->recordCount();
    const int columns = m_rows->columnCount();
    m_records.resize(size_t(n));
    m_rowsKept.reserve(size_t(n));
    QSet<QString> seen;
    if (distinct) seen.reserve(n);
    QString key;
    for (int row = 0; row < n; ++row) {
        if (distinct) {
            key.clear();
            for (int c = 0; c < columns; ++c) {
                const QString& cell = m_rows->cell(row, c);
                // A mark before each value tells NULL from an empty text; the values' lengths keep
                // the columns apart.
                key += cell.isNull() ? QLatin1Char('N') : QLatin1Char('T');
                key += QString::number(cell.size());
                key += QLatin1Char(':');
                key += cell;
            }
            if (seen.contains(key)) continue;
            seen.insert(key);
        }
        m_rowsKept.push_back(row);
    }
    m_shown = m_rowsKept;
}

framework::ObjectPtr Rows::record(int shown0) const {
    if (shown0 < 0 || shown0 >= count()) return nullptr;
    const int row = m_shown[size_t(shown0)];
    auto& r = m_records[size_t(row)];
    if (!r) r = m_make(*m_rows, row);
    return r;
}

void Rows::search(const QString& text) {
    const QString pattern = framework::likeContains(text); // "%" and "_" in the text are wildcards
    m_shown.clear();
    for (int row : m_rowsKept) {
        for (int c : m_columns) {
            const QString& cell = m_rows->cell(row, c);
            if (!cell.isNull() && match(pattern, cell)) {
                m_shown.push_back(row);
                break;
            }
        }
    }
}

} // namespace PickerRows
