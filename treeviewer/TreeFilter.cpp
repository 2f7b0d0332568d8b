#include "treeviewer/TreeFilter.h"

#include "framework/TextUtil.h"
#include "model/EtInformation.h"

bool TreeFilter::matches(int personId) const {
    if (!isSet) return false;
    // "%" and "_" in the text are LIKE wildcards; the text is a bound value.
    EtInformationList found(QStringLiteral("select * from upplysingar where persid = ? and info = ? and texti like ?"),
                            {personId, infoKind, framework::likeContains(searchText)});
    return found.count() > 0;
}
