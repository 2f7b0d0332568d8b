#include "model/ParentCheck.h"

#include <QSet>
#include <vector>

#include "framework/Database.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

namespace ParentCheck {

bool canHaveParent(int personId, int parentId) {
    if (parentId == 0) return true;
    if (parentId < 0 || parentId == personId) return false;
    EtDB connect; // connects to the requested file when needed
    const framework::DatabasePtr db = Module1::db;
    if (!db || !db->isConnected()) return false;

    const QString sql = QStringLiteral("select fadir, modir from person where id = ?");
    QSet<int> visited{parentId};
    std::vector<int> pending{parentId};
    bool parentStored = false;
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        bool found = false;
        int links[2] = {0, 0};
        if (!db->selectEach(sql, {id}, [&](framework::RowReader& row) {
                found = true;
                links[0] = int(row.integer(0));
                links[1] = int(row.integer(1));
            }))
            return false; // the walk cannot be finished: nothing is linked on a guess
        if (id == parentId) {
            if (!found) return false; // no stored person has that id
            parentStored = true;
        }
        for (int up : links) {
            if (up <= 0) continue;
            if (personId > 0 && up == personId) return false; // the parent descends from the person
            if (visited.contains(up)) continue;
            if (visited.size() >= kMaxAncestors) return false; // no verdict within the bound: refuse
            visited.insert(up);
            pending.push_back(up);
        }
    }
    return parentStored;
}

} // namespace ParentCheck
