#include "treeviewer/TreeFilter.h"

#include "framework/TextUtil.h"
#include "model/EtInformation.h"

bool TreeFilter::matches(int personId) const {
    if (!isSet) return false;
    // The text as the user typed it: "%" and "_" are letters here, not wildcards.
    EtInformationList found(
        QStringLiteral("select * from upplysingar where persid = ? and info = ? and texti like ? escape '\\'"),
        {personId, infoKind, framework::likeContains(searchText)});
    return found.count() > 0;
}
