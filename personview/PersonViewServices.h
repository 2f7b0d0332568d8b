#pragma once
#include <QString>
#include <functional>
#include <memory>

class QMimeData;
class QWidget;
class EtPerson;
class EtGifting;
class EtMidill;
class pictureViewer;

// What the header and the family pane ask of the rest of the program, and the few rules they share.
namespace PersonView {

// The editors the header and the family pane open: the marriage editor, the media item editor and
// the person picker. Tests replace them.
struct Editors {
    // A new marriage of the person, chosen and saved in the marriage editor; returns once it has
    // closed.
    std::function<void(const std::shared_ptr<EtPerson>& person)> newMarriage;
    // The marriage editor on a stored marriage; it saves the marriage itself.
    std::function<void(const std::shared_ptr<EtGifting>& marriage)> editMarriage;
    // The media editor on a new item of a person, its main-picture box enabled and ticked; it saves
    // the item itself (OK) or stores nothing (Cancel).
    std::function<void(const std::shared_ptr<EtMidill>& item)> newMainPicture;
    // The person picker: the chosen person, or nothing after Cancel.
    std::function<std::shared_ptr<EtPerson>()> pickPerson;
};
Editors& editors();

// The family pane's question when a person dropped as a child has no parents to take over: the
// active person is the child's father or mother, or neither.
enum class ParentAnswer { Father, Mother, Cancel };
// The dialog, replaceable (tests). The default is a message box within `parent`: Father is the
// default button, Mother a second action, and Cancel (or Escape, or closing it) links nothing.
std::function<ParentAnswer(QWidget* parent, const QString& message, const QString& explanation)>&
fatherOrMotherQuestion();

// The id a dropped text names: only a positive whole number (blanks around it allowed) that fits
// 32 bits; 0 for anything else, which is never taken as "no parent".
int droppedId(const QString& text);
// The dropped text's person when it names a stored person: the people list's own entry when the
// list holds it, else the row read from the database. Nothing otherwise.
std::shared_ptr<EtPerson> droppedPerson(const QString& text);
// The stored row of a person id (nothing when there is none or the id is not above 0).
std::shared_ptr<EtPerson> storedPerson(int id);

// The picture file of a drop: its absolute path when it is one of the picture types (gif, jpeg,
// png, tiff), else empty.
QString picturePath(const QString& path);
// Stores a dropped picture file as the person's new main picture (a media item of the picture's
// own size); false when the file does not open as a picture, which stores nothing.
bool storeMainPicture(int personId, const QString& path);

// Starts drawing a person's picture (nothing: the no-person picture) into a viewer. Draws
// overlap; whichever ends last, the viewer ends with the picture of the latest request.
void drawPicture(pictureViewer* viewer, const std::shared_ptr<EtPerson>& person);
// Shows the no-person picture at once; draws asked for earlier no longer show.
void clearPicture(pictureViewer* viewer);
// The picture draws started here that have not ended yet.
int runningPictureDraws();

} // namespace PersonView
