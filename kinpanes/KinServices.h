#pragma once
#include <functional>
#include <memory>

#include "personview/PersonViewServices.h"

class EtMidill;

// What the kin panes ask of the rest of the program. Their drops and previews keep the header's and
// the family pane's rules, so they use the person view's services (PersonView::droppedId,
// storedPerson, picturePath, storeMainPicture, drawPicture, clearPicture).
namespace KinPanes {

// The editor a preview click opens: the media editor on a new main picture of a person (its
// main-picture box ticked); it saves the item itself, or nothing after Cancel. Tests replace it.
std::function<void(const std::shared_ptr<EtMidill>& item)>& newMainPicture();

using PersonView::clearPicture;
using PersonView::drawPicture;
using PersonView::droppedId;
using PersonView::picturePath;
using PersonView::runningPictureDraws;
using PersonView::storedPerson;
using PersonView::storeMainPicture;

} // namespace KinPanes
