#pragma once
#include <QString>
#include <functional>
#include <memory>

class CGridSort;
class EtPerson;
class pictureViewer;

// The handlers every kin grid and its preview share: the selection shows the selected person's
// picture, a double click makes that person active, a preview click opens the media editor on a
// new main picture of the person, a dropped picture file becomes the person's main picture.
namespace KinGrids {

// The person of the grid's first selected row, or nothing.
std::shared_ptr<EtPerson> selectedPerson(const CGridSort* grid);
// The selected row's person; when no row is selected, the first row's (selecting it first when
// `selectFirst`); nothing when the grid has no rows.
std::shared_ptr<EtPerson> targetPerson(CGridSort* grid, bool selectFirst);

void selectionChanged(const CGridSort* grid, pictureViewer* preview);
void cellDblClick(const CGridSort* grid);
void previewClicked(CGridSort* grid);
void pictureDropped(CGridSort* grid, const QString& path);
// Fills a grid's rows with its drawing locked, then selects its first row when it has rows.
void refill(CGridSort* grid, const std::function<void()>& fill);

} // namespace KinGrids
