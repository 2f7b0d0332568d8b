#pragma once
#include <QDialog>
#include <QSize>
#include <memory>
#include <vector>

#include "editors/EditorSave.h"
#include "model/EtMidill.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UtilityButton;
class EtPersonaIMyndListi;
namespace framework {
class StyleGrid;
}

// The media item editor: a picture, movie, web link, e-mail address or sound file of a person,
// with its path, size, memo, main-picture flag and, for pictures, the persons shown in it. The
// form is written into the caller's item only by OK, which saves the item and its person tags in
// one transaction: when a write fails nothing is stored, the caller's item is as it was and the
// editor stays open with the form as typed.
class winAddMedia : public QDialog {
    Q_OBJECT
public:
    explicit winAddMedia(QWidget* parent = nullptr);

    // The entry operation of the header and the panes: a new editor, shown modally and freed when
    // it closes.
    static void run(const std::shared_ptr<EtMidill>& item);
    // The same for a new main picture: the main-picture box, disabled in the design, is enabled and
    // ticked before the form is filled.
    static void runAsMainPicture(const std::shared_ptr<EtMidill>& item);

    // The width and height in pixels of a picture file (0 x 0 when it can't be read as one).
    static QSize pictureSize(const QString& path);
    // The same of a movie file, read through the media backend with the editor's event loop
    // running (0 x 0 when no backend can read it).
    static QSize movieSize(const QString& path);

    // ---- controls ----
    QPushButton* vista = nullptr; // OK (`vista` save)
    QPushButton* Loka = nullptr; // Cancel (`loka` close)
    QLabel* StaticText1 = nullptr;
    QLineEdit* skra = nullptr; // the path or link (`skrá` file)
    QComboBox* mediaType = nullptr;
    QLabel* haed = nullptr; // the height in pixels (`hæð` height)
    QLabel* breidd = nullptr; // the width in pixels (`breidd` width)
    QLabel* StaticText6 = nullptr;
    QCheckBox* adalMynd = nullptr; // the main-picture box (`aðalmynd` main picture)
    UtilityButton* browse = nullptr;
    QLabel* StaticText7 = nullptr;
    QPlainTextEdit* minnisatridi = nullptr; // the memo (`minnisatriði` note)
    QLabel* StaticText8 = nullptr;
    framework::StyleGrid* sgLanadMedia = nullptr; // the persons tagged in the picture
    UtilityButton* add = nullptr;
    QLabel* StaticText4 = nullptr;
    UtilityButton* adgerdir = nullptr; // the actions button (`aðgerðir` actions)
    UtilityButton* del = nullptr;
    // Left of the width: says when a chosen file's size is being read or could not be read.
    QLabel* staerdTexti = nullptr; // (`stærð` size, `texti` text)

    // ---- properties ----
    std::shared_ptr<EtMidill> media;
    std::shared_ptr<EtPersonaIMyndListi> lanadMedia; // the persons tagged, until OK writes them

    // ---- handlers ----
    void vista_Action();
    void Loka_Action();
    void skra_Open();
    void skra_DropObject(const QString& path);
    void mediaType_Change();
    void browse_Action();
    void sgLanadMedia_ControlCreated();
    void add_Action();
    void del_Action();

    // ---- operations ----
    // Fills the form from the item (a new empty one when given nothing) and shows the editor
    // modally until OK or Cancel.
    void init(const std::shared_ptr<EtMidill>& item);
    // The filling of init without showing the editor.
    void fillForm(const std::shared_ptr<EtMidill>& item);
    void teiknaGlugga(); // fills the form from `media` (`teikna glugga` draw the window)
    void showItem(const EtMidill& item); // the item's fields in the form (not its tags)
    void teiknaLanaGrid(); // fills the grid of tagged persons
    // Writes the form into an item: path, height, width, type, memo, and the main-picture flag,
    // which only a picture can carry.
    void writeBack(EtMidill& item) const;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // While a movie's size is read, the controls that would end the editor or start another read
    // are disabled, and Escape does nothing.
    void setReadingSize(bool on);
    QString droppedPicture(const class QMimeData* data) const;
    // Saves the item and then its tags in one transaction: true when both are stored; a failure
    // (it said why) leaves neither written and the tags with their old ids.
    bool saveWithTags(EtMidill& item);
    std::vector<int> m_rowTag; // the position in lanadMedia (from 1) that each grid row shows
    bool m_readingSize = false;
    EditorSave::Copy<EtMidill> m_edited; // the item as OK last tried to save it
    EditorSave::FormState m_form{this}; // what the form showed when filled
};
