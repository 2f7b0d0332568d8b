#include "model/ParentCheck.h"

#include <QSet>
#include <limits>
#include <vector>

#include "model/EtDB.h"

namespace ParentCheck {

bool canHaveParent(int personId, int parentId) {
    if (parentId == 0) return true;
    if (parentId < 0 || parentId == personId) return false;

    EtDB db;
    QSet<int> visited;
    std::vector<int> toVisit{parentId};
    bool parentStored = false;
    while (!toVisit.empty()) {
        const int id = toVisit.back();
        toVisit.pop_back();
        if (visited.contains(id)) continue;
        if (visited.size() >= kMaxAncestors) return false; // no verdict within the bound: refuse
        visited.insert(id);
        auto rs = db.getQuery(QStringLiteral("select fadir, modir from person where id = ?"), {id});
        if (!rs || rs->recordCount() == 0) continue; // an ancestor id without a row ends that line
        if (id == parentId) parentStored = true;
        rs->moveFirst();
        for (const char* column : {"fadir", "modir"}) {
            const qint64 ancestor = rs->fieldInt(QLatin1String(column));
            if (ancestor <= 0 || ancestor > std::numeric_limits<int>::max()) continue;
            if (personId > 0 && ancestor == personId) return false;
            toVisit.push_back(int(ancestor));
        }
    }
    return parentStored;
}

} // namespace ParentCheck
