/*
 * Holds the editor call in one function-local static returned by reference, so assigning to it
 * changes what later callers run.
 */
#include "kinpanes/KinServices.h"

#include "editors/winAddMedia.h"

namespace KinPanes {

std::function<void(const std::shared_ptr<EtMidill>&)>& newMainPicture() {
    static std::function<void(const std::shared_ptr<EtMidill>&)> f = [](const std::shared_ptr<EtMidill>& item) {
        winAddMedia::runAsMainPicture(item);
    };
    return f;
}

} // namespace KinPanes
