#include "treeviewer/TreeFilter.h"

#include "model/EtInformation.h"

bool TreeFilter::matches(int personId) const {
    if (!isSet) return false;
    EtInformationList found(QStringLiteral("select * from upplysingar where persid = ? and info = ? and texti like ?"),
                            {personId, infoKind, QStringLiteral("%") + searchText + QStringLiteral("%")});
    return found.count() > 0;
}
