#pragma once
#include <QRect>
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class CGridSort;
class EtMidill;
class EtMidlalisti;
class GridDropTarget;
class MoviePlayer;
class QMimeData;
class QPushButton;
class ReflectionCanvas;
class UtilityButton;

// The media pane: the active person's media items (pictures, movies, links, e-mail addresses,
// sounds), then the pictures of others the person is tagged in. The selected item is previewed in
// a dark rounded frame: a picture fitted into it, a movie in a player, or a Send button that opens
// a link, writes to an address or plays a sound. Picture, movie and sound files dropped on the
// list become items of the active person; the buttons add and delete items, a double click edits
// one in the media item editor.
class ccActivePersonMedia : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonMedia(QWidget* parent = nullptr);
    ~ccActivePersonMedia() override;

    // ---- controls (in the order of creation) ----
    QPushButton* sendaEmail = nullptr;
    CGridSort* midlaGrid = nullptr;
    ReflectionCanvas* Canvas1 = nullptr;
    MoviePlayer* MoviePlayer1 = nullptr;
    UtilityButton* delMedia = nullptr;
    UtilityButton* addMedia = nullptr;

    // ---- properties ----
    std::shared_ptr<EtMidlalisti> midlalisti; // the person's own items as last drawn

    // Lists the person's own items, then the pictures the person is tagged in; selects row 1 when
    // there is one.
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;

    // ---- event handlers ----
    void sendaEmail_Action();
    void midlaGrid_ControlCreated();
    void midlaGrid_SelectionChanged();
    void midlaGrid_CellDblClick();
    // A drop on the list: only the first dropped file is looked at.
    void midlaGrid_DropObject(const QMimeData* data);
    void delMedia_Action();
    void addMedia_Action();

    // The preview frame (RoundRectangle1) at the pane's current size, and the areas the picture
    // and the movie take inside it.
    QRect roundRectangle() const;
    QRect pictureArea() const;
    QRect movieArea() const;

    // The kind a dropped file becomes by its registered file type: "0" picture, "1" movie, "4"
    // sound; empty for any other file.
    static QString dropKind(const QString& path);

protected:
    void layOut() override;

private:
    void park(QWidget* control);
    void showPicture(const EtMidill& item);
    GridDropTarget* m_drops = nullptr;
};
