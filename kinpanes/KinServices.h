#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAbstractItemView;
class QMimeData;
class EtMidill;
class EtPerson;
class pictureViewer;

// What the kin panes ask of the rest of the program, and the few rules their grids and previews
// share. (The header and the family pane keep the same rules for their own drops and previews.)
namespace KinPanes {

// The editor a preview click opens: the media editor on a new main picture of a person (its
// main-picture box ticked); it saves the item itself, or nothing after Cancel. Tests replace it.
std::function<void(const std::shared_ptr<EtMidill>& item)>& newMainPicture();

// The id a dropped text names: only a positive whole number (blanks around it allowed) that fits
// 32 bits; 0 for anything else.
int droppedId(const QString& text);
// The stored row of a person id (nothing when there is none or the id is not above 0).
std::shared_ptr<EtPerson> storedPerson(int id);

// The picture file of a drop: its absolute path when it is one of the picture types (gif, jpeg,
// png, tiff), else empty.
QString picturePath(const QString& path);
// Stores a picture file as the person's new and only main picture (a media item of the picture's
// own size); false when the file does not open as a picture, which stores nothing.
bool storeMainPicture(int personId, const QString& path);

// Starts drawing a person's picture (nothing: the no-person picture) into a viewer and returns at
// once. Draws overlap; whichever ends last, the viewer ends with the picture of the latest request.
void drawPicture(pictureViewer* viewer, const std::shared_ptr<EtPerson>& person);
// Shows the no-person picture at once; draws asked for earlier no longer show.
void clearPicture(pictureViewer* viewer);
// The picture draws started here that have not ended yet.
int runningPictureDraws();

// Makes a grid's cell area a drop target for dropped text; the owner hears the drop's text.
class GridTextDrop : public QObject {
    Q_OBJECT
public:
    explicit GridTextDrop(QAbstractItemView* grid);
    std::function<void(const QString& text)> DropObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool accepts(const QMimeData* data);
    QAbstractItemView* m_grid;
};

} // namespace KinPanes
