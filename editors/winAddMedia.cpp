/*
 * Edits one media item and the list of persons tagged in it, in a modal form. init fills the
 * controls from `media`, and the index of mediaType then steers the rest: whether the path can be
 * typed, which file dialog opens and whether the main picture box counts. A chosen file gives its
 * path and its size, and the size labels themselves hold the numbers until OK. Tags are added and
 * removed in `lanadMedia` in memory, with the grid redrawn from it each time. OK writes the form
 * into a copy of the item and saves it together with the tags, and the caller's item takes the
 * copy only when both are stored.
 */
#include "editors/winAddMedia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <QUrl>
#include <algorithm>

#include "editors/EditorForms.h"
#include "editors/MovieSize.h"
#include "framework/Localization.h"
#include "framework/StyleGrid.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonaIMynd.h"
#include "resources/FileTypes.h"
#include "resources/Tungumal.h"
#include "widgets/UtilityButton.h"

using EditorForms::label;
using EditorForms::place;

namespace {

// The second column: the birth year, or the place of birth (the preference "peoplegrid").
bool birthYearColumn() { return EtPerson::PeopleGridStyle::current().birthYear; }

// The kinds a drop accepts. browse_Action lists the same four for its dialog, so a new picture
// kind has to be added in both places.
QString pictureTypes() { return FileTypes::Png() + FileTypes::Gif() + FileTypes::Tiff() + FileTypes::jpeg(); }

QString sizeUnreadText() {
    return framework::localizedString(QStringLiteral("winAddMedia.kSizeUnread"),
                                      QStringLiteral("The size of this file could not be read"));
}

// The file dialogs' first filter entry, listing every kind they accept.
QString pictureFilesText() {
    return framework::localizedString(QStringLiteral("winAddMedia.kPictureFiles"), QStringLiteral("Pictures"));
}

QString movieFilesText() {
    return framework::localizedString(QStringLiteral("winAddMedia.kMovieFiles"), QStringLiteral("Movies and sounds"));
}

QString readingSizeText() {
    return framework::localizedString(QStringLiteral("winAddMedia.kReadingSize"),
                                      QStringLiteral("Reading the movie's size..."));
}

// Without a focus policy, clicking the button leaves the keyboard focus in the field being edited.
UtilityButton* utilityButton(QWidget* parent, const QString& name, int type, int left, int top, int width, int height) {
    auto* b = new UtilityButton(parent, type);
    b->setFocusPolicy(Qt::NoFocus);
    return place(b, name, left, top, width, height);
}

} // namespace

// Builds the form and connects it, then runs the opening steps of the path field and the grid. The
// item itself comes later, through init or fillForm.
winAddMedia::winAddMedia(QWidget* parent) : QDialog(parent) {
    // Layout
    EditorForms::dialogFrame(this, "winAddMedia", QStringLiteral("Miðlar"), 538, 472, true);

    // _CreateControls0, in the order of the form
    vista = place(new QPushButton(Tungumal::kOk(), this), "vista", 433, 432, 85, 20);
    // Off for OK and Cancel alike, so neither becomes the dialog's default button and Enter in the
    // path field does not press one of them.
    vista->setAutoDefault(false);
    Loka = place(new QPushButton(Tungumal::kCancel(), this), "Loka", 336, 432, 85, 20);
    Loka->setAutoDefault(false);
    StaticText1 = label(this, "StaticText1", Tungumal::kFileMenu(), 38, 29, 53, 20, 0);
    skra = place(new QLineEdit(this), "skra", 232, 28, 224, 22);
    skra->setReadOnly(true);
    mediaType = place(new QComboBox(this), "mediaType", 101, 29, 119, 20);
    // The order is part of the stored data: writeBack saves the index as the type, and
    // browse_Action and mediaType_Change test it. Moving an entry would change the meaning of
    // items already saved.
    mediaType->addItems({Tungumal::kPicture(), QStringLiteral("Quicktime"), Tungumal::kUrl(), Tungumal::kEmail(),
                         QStringLiteral("MP3")});
    mediaType->setCurrentIndex(0);
    // This label and `breidd` are more than display: writeBack parses their text to get the height
    // and width it stores.
    haed = label(this, "haed", QStringLiteral("0"), 424, 66, 38, 20, 2);
    breidd = label(this, "breidd", QStringLiteral("0"), 418, 91, 38, 20, 2);
    StaticText6 = label(this, "StaticText6", Tungumal::kWidth(), 305, 91, 75, 20, 2);
    adalMynd = place(new QCheckBox(Tungumal::kMainPicture(), this), "adalMynd", 101, 66, 137, 20);
    adalMynd->setChecked(false);
    adalMynd->setEnabled(false);
    browse = utilityButton(this, "browse", 2, 468, 28, 44, 26);
    StaticText7 = label(this, "StaticText7", Tungumal::kMemo(), 38, 125, 100, 20, 0);
    minnisatridi = place(new QPlainTextEdit(this), "minnisatridi", 38, 157, 474, 72);
    minnisatridi->setTabChangesFocus(true);
    minnisatridi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    minnisatridi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StaticText8 = label(this, "StaticText8", Tungumal::kPersons(), 38, 247, 100, 20, 0);
    sgLanadMedia = place(new framework::StyleGrid(this), "sgLanadMedia", 38, 273, 474, 92);
    sgLanadMedia->setColumnCount(2);
    sgLanadMedia->setDefaultRowHeight(16);
    sgLanadMedia->setRenderSortOrder(true);
    sgLanadMedia->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid's ground outside the cells is grey; the cells themselves are white (teiknaLanaGrid).
    sgLanadMedia->setStyleSheet(QStringLiteral("QTableView { background: #DEDEDE; gridline-color: #B4B4B4; }"));
    add = utilityButton(this, "add", 0, 38, 371, 19, 21);
    add->setToolTip(Tungumal::kAddRecord());
    StaticText4 = label(this, "StaticText4", Tungumal::kHeight(), 287, 66, 93, 20, 2);
    adgerdir = utilityButton(this, "adgerdir", 2, 85, 371, 19, 21);
    del = utilityButton(this, "del", 1, 62, 371, 19, 21);
    del->setToolTip(Tungumal::kDelrecord());
    staerdTexti = label(this, "staerdTexti", QString(), 38, 91, 290, 20, 0);

    // The size read from the file chosen: it goes with the path, kept or shown from the file with it.
    m_form.add([this] { return haed->text() + QLatin1Char('x') + breidd->text(); },
               [this](const QString& size) {
                   // The height comes first, as in the text built above: "600x800" puts 600 into
                   // `haed` and 800 into `breidd`.
                   haed->setText(size.section(QLatin1Char('x'), 0, 0));
                   breidd->setText(size.section(QLatin1Char('x'), 1, 1));
               });
    connect(vista, &QPushButton::clicked, this, [this] { vista_Action(); });
    connect(Loka, &QPushButton::clicked, this, [this] { Loka_Action(); });
    connect(mediaType, &QComboBox::currentIndexChanged, this, [this] { mediaType_Change(); });
    browse->Action = [this] { browse_Action(); };
    add->Action = [this] { add_Action(); };
    del->Action = [this] { del_Action(); };

    // The controls open.
    skra_Open();
    // The column widths are shares of the grid's width, so this has to follow place(), which sized
    // the grid, and setColumnCount().
    sgLanadMedia_ControlCreated();
    sgLanadMedia->open();
}

void winAddMedia::run(const std::shared_ptr<EtMidill>& item) {
    auto editor = std::make_unique<winAddMedia>(); // freed once it has closed
    editor->init(item);
}

void winAddMedia::runAsMainPicture(const std::shared_ptr<EtMidill>& item) {
    auto editor = std::make_unique<winAddMedia>();
    editor->adalMynd->setEnabled(true);
    editor->adalMynd->setChecked(true);
    editor->init(item);
}

// ---------------------------------------------------------------------------------------------
// Opening and filling

void winAddMedia::skra_Open() {
    skra->setAcceptDrops(true);
    // The filter gets the drag events before the line edit does, which would otherwise treat a
    // drop as text to insert.
    skra->installEventFilter(this);
}

// The cast to int cuts fractions off, so the columns never add up to more than the grid. At a
// width of 474 the birth year layout gives 331 and 142, and the birth place layout 308 and 165.
void winAddMedia::sgLanadMedia_ControlCreated() {
    const int width = sgLanadMedia->width();
    const bool birthYear = birthYearColumn();
    sgLanadMedia->setHeading(1, Tungumal::kName());
    sgLanadMedia->setHeading(2, birthYear ? Tungumal::kBirth() : Tungumal::kBirthPlace());
    sgLanadMedia->setColumnWidth1(1, int(width * (birthYear ? 0.7 : 0.65)));
    sgLanadMedia->setColumnWidth1(2, int(width * (birthYear ? 0.3 : 0.35)));
}

// The form is recorded after it is filled and before the user can change it; a failed save
// compares against that record to keep what the user typed.
void winAddMedia::init(const std::shared_ptr<EtMidill>& item) {
    fillForm(item);
    m_form.filled();
    exec();
}

// `media` is never null after this: without an item a new one is edited.
void winAddMedia::fillForm(const std::shared_ptr<EtMidill>& item) {
    media = item ? item : std::make_shared<EtMidill>();
    teiknaGlugga();
}

void winAddMedia::teiknaGlugga() {
    showItem(*media);
    staerdTexti->clear();
    teiknaLanaGrid();
}

// Shows the item passed in and not `media`, because vista_Action also uses it for the changed row
// after a failed save. It leaves the tags and the size message alone for that reason; teiknaGlugga
// handles those.
void winAddMedia::showItem(const EtMidill& item) {
    skra->setText(item.getSkra());
    haed->setText(QString::number(item.getStaerdY()));
    breidd->setText(QString::number(item.getStaerdX()));
    minnisatridi->setPlainText(item.getUpplysingar());
    const int type = framework::Val(item.getTegund());
    // A type outside the list is shown as entry 0: with five entries "3" selects index 3, while
    // "7" selects the picture entry.
    mediaType->setCurrentIndex(type >= 0 && type < mediaType->count() ? type : 0);
    mediaType_Change(); // the path and the box follow the type shown, whether or not it changed
    adalMynd->setChecked(item.adalmynd > 0);
}

// The tags are read from the database on the first call only. Later calls redraw the list in
// memory, since reading again would lose the tags add_Action and del_Action have changed.
void winAddMedia::teiknaLanaGrid() {
    if (!lanadMedia) {
        // A new item has no tags of its own yet (id 0 names no item).
        if (media->getId() > 0)
            lanadMedia =
                std::make_shared<EtPersonaIMyndListi>(QStringLiteral("select * from personinpicture where mediaid = ?"),
                                                      QVariantList{QVariant(media->getId())});
        else
            lanadMedia = std::make_shared<EtPersonaIMyndListi>();
    }
    // Drawing stays locked until the last row is in; each path through the method has to reach the
    // unlock at the end.
    sgLanadMedia->setLockDrawing(true);
    sgLanadMedia->removeAllRows();
    // Maps a row index from 0 to a list position from 1. The two drift apart when a tag's person
    // is not found, as such a tag gets no row: of three tags with the second person gone, the
    // entries are {1, 3}.
    m_rowTag.clear();
    if (media->getPersTengsl() > 0) {
        const bool birthYear = birthYearColumn();
        for (int i = 1; i <= lanadMedia->count(); ++i) {
            auto tag = lanadMedia->get(i);
            if (auto person = tag ? tag->getPerson() : nullptr) {
                auto row = std::make_shared<framework::StyleGridRow>(sgLanadMedia);
                row->cell(1).text = person->getFulltNafn();
                row->cell(2).text = birthYear ? person->getFAr() : person->getFStadur();
                row->cell(1).backColor = row->cell(2).backColor = QColor(0xFF, 0xFF, 0xFF);
                sgLanadMedia->appendRow(row);
                m_rowTag.push_back(i);
            }
            // Runs once per tag, with or without a row, so that a long list does not hold up the
            // event loop.
            framework::yieldToEventLoop();
        }
    }
    sgLanadMedia->setLockDrawing(false);
}

// ---------------------------------------------------------------------------------------------
// Type, file and drop

void winAddMedia::mediaType_Change() {
    const int n = mediaType->currentIndex();
    // Pictures and movies get their path from the file dialog; for the other types it is typed in.
    skra->setReadOnly(n <= 1);
    skra->setAcceptDrops(true); // a read-only line edit would refuse the dropped picture files
    // Disabling the box leaves its check mark in place; writeBack ignores the mark for types other
    // than a picture.
    adalMynd->setEnabled(n == 0);
}

// The reader can often tell the size without decoding the picture. When it cannot, the whole
// picture is read, and a file that cannot be read gives 0 x 0, which browse_Action reports to the
// user.
QSize winAddMedia::pictureSize(const QString& path) {
    QImageReader reader(path);
    QSize size = reader.size();
    if (!size.isValid()) size = reader.read().size();
    return size.isValid() ? size : QSize(0, 0);
}

QSize winAddMedia::movieSize(const QString& path) { return MovieSize::read(path); }

// Puts the form on hold while a movie is read. Disabling the controls does not stop Escape or the
// window's close box, so reject() checks m_readingSize as well. Switching it off also clears the
// message, so a result has to be shown after that call.
void winAddMedia::setReadingSize(bool on) {
    m_readingSize = on;
    for (QWidget* w : std::initializer_list<QWidget*>{vista, Loka, browse, mediaType, add, del}) w->setEnabled(!on);
    staerdTexti->setText(on ? readingSizeText() : QString());
}

void winAddMedia::browse_Action() {
    if (m_readingSize) return;
    // The type is the list's index (the stored type code); its text is only shown.
    const int type = mediaType->currentIndex();
    QString path;
    QSize size(0, 0);
    framework::FileDialogRequest request;
    request.title = Tungumal::kChoosePicture();
    if (type == 0) { // a picture
        request.nameFilter = FileTypeRegistry::dialogFilter(
            FileTypes::Tiff() + FileTypes::Png() + FileTypes::Gif() + FileTypes::jpeg(), pictureFilesText());
        path = framework::ui().chooseFile(request);
        if (!path.isEmpty()) size = pictureSize(path);
    } else if (type == 1) { // a movie
        request.nameFilter = FileTypeRegistry::dialogFilter(FileTypes::Mpeg() + FileTypes::Avi(), movieFilesText());
        path = framework::ui().chooseFile(request);
        if (!path.isEmpty()) {
            // Must be paired with the call that switches it off, or the dialog could no longer be
            // closed.
            setReadingSize(true);
            size = movieSize(path);
            setReadingSize(false);
        }
    }
    // Empty after a cancelled dialog, and also for types 2 to 4, which open none. The path and
    // size shown then stay as they were.
    if (path.isEmpty()) return;
    haed->setText(QString::number(size.height()));
    breidd->setText(QString::number(size.width()));
    skra->setText(QFileInfo(path).absoluteFilePath());
    // The path is kept either way; the size stays 0 x 0 and the form says why.
    staerdTexti->setText(size.isEmpty() ? sizeUnreadText() : QString());
}

void winAddMedia::skra_DropObject(const QString& path) { skra->setText(QFileInfo(path).absoluteFilePath()); }

// Returns the first local file of an accepted picture kind and ignores the rest of the drop. A URL
// that is not a file has no local path, so dropping a web link together with a PNG file yields the
// PNG.
QString winAddMedia::droppedPicture(const QMimeData* data) const {
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && FileTypeRegistry::accepts(pictureTypes(), path)) return path;
    }
    return QString();
}

// Returning true ends the event here, so the line edit never sees it. Events of other widgets, and
// other events of the path field, go on to QDialog.
bool winAddMedia::eventFilter(QObject* watched, QEvent* event) {
    if (watched == skra) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag enter and drag move events both derive from QDropEvent, which has the data and
            // the accept calls used here.
            auto* e = static_cast<QDropEvent*>(event);
            if (!droppedPicture(e->mimeData()).isEmpty())
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const QString path = droppedPicture(e->mimeData());
            // A drop without a usable picture is still swallowed, so its address does not end up
            // in the path as text.
            if (path.isEmpty()) return true;
            e->acceptProposedAction();
            skra_DropObject(path);
            return true;
        }
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Person tags

void winAddMedia::add_Action() {
    // Persons can be tagged in pictures only; for other types the button does nothing.
    if (mediaType->currentIndex() != 0) return;
    // The picker opens on top of the editor.
    if (auto person = EditorForms::choosePerson()(this)) {
        auto tag = std::make_shared<EtPersonaIMynd>();
        // The tag gets no item id here, since a new item has none before it is saved; saveWithTags
        // hands the id to saveList.
        tag->setPersonId(person->getId());
        lanadMedia->add(tag);
        teiknaLanaGrid();
    }
}

void winAddMedia::del_Action() {
    // Takes the tags of the selected rows out of the list; OK then writes the list as it stands.
    const std::vector<int> rows = sgLanadMedia->selectedRows();
    if (rows.empty() || !lanadMedia) {
        framework::ui().beep();
        return;
    }
    // Collects list positions, not row indexes, because tags without a row are in the list too.
    std::vector<int> removed;
    for (int row0 : rows)
        if (row0 >= 0 && row0 < int(m_rowTag.size())) removed.push_back(m_rowTag[size_t(row0)]);
    // Builds a new list from the tags not removed. With m_rowTag {1, 3}, selecting row index 1
    // removes position 3; positions 1 and 2 stay, although the second has no row.
    auto kept = std::make_shared<EtPersonaIMyndListi>();
    for (int i = 1; i <= lanadMedia->count(); ++i)
        if (std::find(removed.begin(), removed.end(), i) == removed.end()) kept->add(lanadMedia->get(i));
    lanadMedia = kept;
    teiknaLanaGrid();
}

// ---------------------------------------------------------------------------------------------
// OK and Cancel

void winAddMedia::writeBack(EtMidill& item) const {
    item.setSkra(skra->text());
    item.setStaerdY(framework::Val(haed->text()));
    item.setStaerdX(framework::Val(breidd->text()));
    const int type = mediaType->currentIndex();
    item.setTegund(QString::number(type));
    item.setUpplysingar(minnisatridi->toPlainText());
    // A box checked before the type was switched away from picture is stored as 0.
    item.setAdalmynd(type == 0 && adalMynd->isChecked() ? 1 : 0);
}

void winAddMedia::vista_Action() {
    if (skra->text().isEmpty()) {
        // Nothing to store without a path; the input stays for the user to complete.
        framework::ui().beep();
        return;
    }
    // The form goes into a copy, so `media`, which the caller shares, keeps its old values when
    // the save fails.
    EtMidill item = m_edited.start(*media);
    writeBack(item);
    if (!saveWithTags(item)) {
        // The failed write said why; the editor stays open as it is, over the row another program
        // changed meanwhile.
        EditorSave::showChangedRow(m_edited, m_form, [this](const EtMidill& m) { showItem(m); });
        return;
    }
    // Reached only after the item and its tags are stored; from here the caller's item has the new
    // values.
    m_edited.saved(*media, std::move(item));
    QDialog::accept();
    close();
}

// Stores the item and its tags as one unit: true means that both writes and the commit succeeded.
bool winAddMedia::saveWithTags(EtMidill& item) {
    EditorSave::Attempt attempt;
    // The tags go under the id the item's own save gave it, and only when the item was stored.
    // Tags that got ids from a try that failed name no row: they take their old ids back.
    std::vector<std::pair<EtPersonaIMyndPtr, int>> tagIds;
    for (int i = 1; lanadMedia && i <= lanadMedia->count(); ++i)
        if (auto tag = lanadMedia->get(i)) tagIds.emplace_back(tag, tag->id());
    // Registered before the first write so that it covers a failure in either of them. A tag that
    // had id 0 and was given 57 goes back to 0.
    attempt.onFailure([tagIds] {
        for (const auto& [tag, id] : tagIds) tag->setId(id);
    });
    // The order is fixed: the tags need the id that saving the item provides. Each step runs only
    // if the one before succeeded, and a null tag list counts as saved.
    return attempt.write([&] { return m_edited.save(item) && item.getId() > 0; }) &&
           attempt.write([&] { return !lanadMedia || lanadMedia->saveList(item.getId()); }) && attempt.commit();
}

void winAddMedia::Loka_Action() {
    // Qualified because the override of reject() calls this method; an unqualified call would
    // never return.
    QDialog::reject();
    close();
}

// While a movie's size is being read the request is ignored and the dialog stays open, since
// browse_Action still has to write the result into its controls.
void winAddMedia::reject() {
    if (!m_readingSize) Loka_Action();
}
