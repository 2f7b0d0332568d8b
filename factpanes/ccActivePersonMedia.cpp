/*
 * Lists the media of the active person, both the person's own items and pictures the person is
 * tagged in, and previews the selected one. The item's kind, a short text code, steers the pane:
 * "0" is drawn on the canvas, "1" goes to the movie player, and other kinds get the Send button,
 * which opens a link, mail address or file. Drawing a person fills the grid and may select the
 * first row, which starts the preview. Edits, additions, deletions and drops end by announcing the
 * active person again, so that the list is read anew.
 */
#include "factpanes/ccActivePersonMedia.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>

#include "factpanes/FactPaneServices.h"
#include "factpanes/MoviePlayer.h"
#include "framework/Picture.h"
#include "framework/UiServices.h"
#include "framework/Thread.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonaIMynd.h"
#include "resources/FileTypes.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/DropTargets.h"
#include "widgets/ReflectionCanvas.h"
#include "widgets/UtilityButton.h"

using namespace FactPaneServices;
using namespace PaneKit;

namespace {
// The preview frame at the design size, as x, y, width and height; the picture area, the movie
// area and the Send button are all derived from it.
const QRect kRoundRectangle1(9, 8, 400, 384);
} // namespace

ccActivePersonMedia::ccActivePersonMedia(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonMedia"), {742, 400}) {
    setFocusPolicy(Qt::NoFocus);

    sendaEmail = new QPushButton(Tungumal::kSend(), this);
    sendaEmail->setObjectName(QStringLiteral("sendaEmail"));
    sendaEmail->setFont(systemFont(11));
    sendaEmail->hide();

    midlaGrid = makeGrid(this, QStringLiteral("midlaGrid"), 2, 45, GridLook::manyRows());
    midlaGrid->horizontalHeader()->hide();
    midlaGrid->setShowGrid(false);
    midlaGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    midlaGrid->HandleColumnHeaderClicks = false;
    midlaGrid->HandleCornerButtonClicks = false;
    midlaGrid->setFont(systemFont(9));

    Canvas1 = new ReflectionCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->ReflectionPercentage = 0.333333f;
    // The canvas and the player are not among the places below: they start hidden under the 400
    // high design area, and midlaGrid_SelectionChanged() gives them their real geometry when an
    // item needs them.
    Canvas1->setGeometry(45, 751, 34, 41);
    Canvas1->hide();
    MoviePlayer1 = new MoviePlayer(this);
    MoviePlayer1->setObjectName(QStringLiteral("MoviePlayer1"));
    MoviePlayer1->setGeometry(91, 751, 51, 41);
    MoviePlayer1->hide();

    delMedia = makeButton(this, "delMedia", 1, Tungumal::kDelrecord());
    addMedia = makeButton(this, "addMedia", 0, Tungumal::kAddRecord());

    addPlaces({
        {midlaGrid, {421, 9, 309, 350}, L | T | R | B},
        {delMedia, {445, 371, 19, 21}, R | B},
        {addMedia, {421, 371, 19, 21}, R | B},
    });
    addFrames({{kRoundRectangle1, L | T}});
    layOut();
    // Runs after layOut() because the column widths are computed from the grid's width.
    midlaGrid_ControlCreated();
    // The list takes drops of text, pictures and files; only files are acted on.
    m_drops = new GridDropTarget(midlaGrid, GridDropTarget::Text | GridDropTarget::Pictures);
    m_drops->DropData = [this](const QMimeData* data) { midlaGrid_DropObject(data); };
    connect(midlaGrid, &framework::StyleGrid::rowSelectionChanged, this, [this] { midlaGrid_SelectionChanged(); });
    connect(midlaGrid, &framework::StyleGrid::cellDoubleClicked, this, [this] { midlaGrid_CellDblClick(); });
    connect(sendaEmail, &QPushButton::clicked, this, [this] { sendaEmail_Action(); });
    addMedia->Action = [this] { addMedia_Action(); };
    delMedia->Action = [this] { delMedia_Action(); };
}

ccActivePersonMedia::~ccActivePersonMedia() = default;

// The frame is anchored left and top, the same anchors it is registered with in addFrames(), so
// the preview and the drawn frame stay together.
QRect ccActivePersonMedia::roundRectangle() const { return placed(kRoundRectangle1, L | T); }

QRect ccActivePersonMedia::pictureArea() const {
    const QRect r = roundRectangle();
    // With the frame at 9, 8 and 400 x 384 this is 27, 26 and 363 x 297. The height gives up 50
    // more than movieArea() does, which leaves the strip for the Send button.
    return {r.left() + 18, r.top() + 18, r.width() - 37, r.height() - 87};
}

QRect ccActivePersonMedia::movieArea() const {
    const QRect r = roundRectangle();
    // The same left, top and width as the picture area but 347 high, since the Send button is
    // hidden while a movie shows.
    return {r.left() + 18, r.top() + 18, r.width() - 37, r.height() - 37};
}

void ccActivePersonMedia::layOut() {
    DesignPane::layOut();
    // The Send button stands in the preview frame, below the picture area.
    const QRect picture = pictureArea();
    // QRect::bottom() is top + height - 1, so the 1 is added back: 26 + 297 + 24 puts the button
    // at y 347, and its 20 rows end inside the frame. The button must exist before the constructor
    // calls layOut().
    sendaEmail->setGeometry(picture.left(), picture.bottom() + 1 + 24, 80, 20);
}

void ccActivePersonMedia::midlaGrid_ControlCreated() {
    const int w = midlaGrid->width();
    // A 309 wide grid gives 77 and 231: int() rounds down, so the two columns together do not
    // exceed the grid's width.
    midlaGrid->setColumnWidth1(1, int(w * 0.25));
    midlaGrid->setColumnWidth1(2, int(w * 0.75));
    midlaGrid->setHeading(1, QString());
    midlaGrid->setHeading(2, QString());
    midlaGrid->setColumnCellFactoryID(1, 1);
}

void ccActivePersonMedia::park(QWidget* control) {
    // Moves the control above the pane's top edge with a height of 1 and keeps its x and width.
    // Whoever shows it again must set the geometry first.
    control->setGeometry(control->x(), -100, control->width(), 1);
    control->hide();
}

// ---------------------------------------------------------------------------------------------
// Drawing a person

void ccActivePersonMedia::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    // The preview of the person drawn before is taken down before the list changes.
    Canvas1->hide();
    MoviePlayer1->hide();
    midlaGrid->setLockDrawing(true);
    midlaGrid->removeAllRows();
    const int id = person ? person->getId() : 0;
    // Without an id an empty list is made rather than a null pointer, so the count() and getById()
    // calls below work in either case.
    midlalisti = id != 0 ? std::make_shared<EtMidlalisti>(
                               QStringLiteral("select * from midill where perstengsl = ? order by tegund"),
                               QVariantList{QVariant(id)})
                         : std::make_shared<EtMidlalisti>();
    for (int i = 1; i <= midlalisti->count(); ++i) {
        if (auto item = midlalisti->get(i)) midlaGrid->appendRow(item->getRow(midlaGrid));
        framework::yieldToEventLoop();
    }
    // Noted before the tagged pictures are appended, so it tells whether the person has items of
    // their own.
    const bool own = midlaGrid->rowCount() > 0;
    EtPersonaIMyndListi tags(QStringLiteral("select * from personinpicture where personid = ?"), {id});
    for (int i = 1; i <= tags.count(); ++i) {
        auto tag = tags.get(i);
        auto item = tag ? tag->getPicture() : nullptr;
        // A picture can both belong to the person and have the person tagged in it; it is already
        // listed then, so the tag adds no second row. A tag whose picture is not found is left out
        // too.
        if (item && !midlalisti->getById(item->getId())) midlaGrid->appendRow(tag->getRow(midlaGrid));
        framework::yieldToEventLoop();
    }
    midlaGrid->setLockDrawing(false);
    // Selected after the drawing lock is released; the selection change starts the preview. A
    // person with nothing but tagged pictures gets the rows but no selection.
    if (own) midlaGrid->selectRow0(0);
}

// ---------------------------------------------------------------------------------------------
// Preview

void ccActivePersonMedia::midlaGrid_SelectionChanged() {
    auto item = selectedItem<EtMidill>(midlaGrid);
    if (!item) {
        park(Canvas1);
        park(MoviePlayer1);
        return;
    }
    update(roundRectangle());
    // Done before the kind is looked at, so the last movie stops even when the new item is a
    // picture or a movie whose file is missing.
    MoviePlayer1->clearMovie();
    const QString kind = item->getTegund();
    if (kind == QLatin1String("0")) {
        park(MoviePlayer1);
        sendaEmail->hide();
        // The geometry must be set before showPicture(), which scales the image to the canvas's
        // current size.
        Canvas1->setGeometry(pictureArea());
        Canvas1->show();
        showPicture(*item);
    } else if (kind == QLatin1String("1")) {
        park(Canvas1);
        sendaEmail->hide();
        const QFileInfo file(item->getSkra());
        if (file.isFile()) {
            MoviePlayer1->setGeometry(movieArea());
            MoviePlayer1->setMovie(file.absoluteFilePath());
            MoviePlayer1->show();
            MoviePlayer1->raise();
        }
    } else {
        // Kinds other than "0" and "1" have no preview; sendaEmail_Action() decides from the kind
        // what can be opened.
        sendaEmail->show();
        sendaEmail->raise();
        park(MoviePlayer1);
        park(Canvas1);
    }
}

void ccActivePersonMedia::showPicture(const EtMidill& item) {
    // A missing or unreadable file shows nothing: never the picture of an item shown before.
    Canvas1->setBackdrop(nullptr);
    const QFileInfo file(item.getSkra());
    if (!file.isFile()) return;
    auto picture = framework::Picture::open(file.absoluteFilePath());
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
    const QImage image = picture->image().convertToFormat(QImage::Format_RGB32);
    const QRect area = Canvas1->geometry();
    // Keeps the divisions below from dividing by zero.
    if (area.width() <= 0 || area.height() <= 0) return;
    // Fitted by the larger of the two shrink ratios, so neither side overflows the area.
    const double ratio = std::max(double(image.width()) / area.width(), double(image.height()) / area.height());
    // For a 726 x 297 image in a 363 x 297 area the ratios are 2 and 1, so 2 is used and the
    // result is 363 x 148. A ratio below 1 enlarges a small image. The floor of 1 matters for very
    // flat images: 3630 x 5 has ratio 10, and its height would round down to 0.
    const int w = std::max(1, int(image.width() / ratio));
    const int h = std::max(1, int(image.height() / ratio));
    Canvas1->setBackdrop(
        std::make_shared<framework::Picture>(image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// ---------------------------------------------------------------------------------------------
// Send

void ccActivePersonMedia::sendaEmail_Action() {
    auto item = selectedItem<EtMidill>(midlaGrid);
    if (!item) return;
    const QString kind = item->getTegund();
    const QString text = item->getSkra().trimmed();
    // Stays empty unless one of the branches below accepts the item's text; an empty URL ends in
    // the beep.
    QUrl url;
    if (kind == QLatin1String("2")) {
        const QUrl link(text, QUrl::TolerantMode);
        const QString scheme = link.scheme().toLower();
        // A web link needs a host as well as one of these two schemes, so a file path or another
        // scheme stored as a link is not passed to the system.
        if (link.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
            !link.host().isEmpty())
            url = link;
    } else if (kind == QLatin1String("3")) {
        // The address is the path of a mailto: URL, percent-encoded where it needs to be.
        if (!text.isEmpty() && text.contains(QLatin1Char('@'))) {
            url.setScheme(QStringLiteral("mailto"));
            // DecodedMode takes the text literally: a percent sign in it is a character of the
            // address, not the start of an escape.
            url.setPath(text, QUrl::DecodedMode);
        }
    } else if (kind == QLatin1String("4")) {
        const QFileInfo file(text);
        // A relative path is refused because it would depend on the program's current directory.
        if (file.isAbsolute() && file.isFile()) url = QUrl::fromLocalFile(file.absoluteFilePath());
    }
    if (!url.isValid() || url.isEmpty()) {
        framework::ui().beep();
        return;
    }
    windows().openUrl(url);
}

// ---------------------------------------------------------------------------------------------
// Editing, adding, deleting, drops

void ccActivePersonMedia::midlaGrid_CellDblClick() {
    auto item = selectedItem<EtMidill>(midlaGrid);
    if (!item) return;
    // The editor returns no result, so the person is announced afterwards even if nothing was
    // changed.
    windows().editMedia(item);
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonMedia::addMedia_Action() {
    if (!activeHasId()) return;
    auto item = std::make_shared<EtMidill>();
    // The owner is set before the editor opens, since the select in drawActivePerson() finds a
    // person's own items by perstengsl.
    item->setPersTengsl(activeId());
    windows().editMedia(item);
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonMedia::delMedia_Action() {
    if (!activeHasId()) return;
    if (!confirmDelete(window())) return;
    // Read after the question has closed, so the row selected at that moment is the one acted on.
    auto item = selectedItem<EtMidill>(midlaGrid);
    if (!item) return;
    // With person 12 active and a picture whose perstengsl is 7, just the tag of 12 is removed and
    // person 7 keeps the picture. If perstengsl is 12, the item itself is deleted.
    if (item->getPersTengsl() != activeId()) {
        // A picture of another person that the active person is tagged in: only the tag goes.
        EtPersonaIMynd::removeTags(item->getId(), activeId());
    } else {
        item->eyda();
    }
    FamilyFile::current().announceActivePerson();
}

// Returns the kind code for a file by testing the picture types, then sound, then movie; the first
// match wins, and an empty string means the file is of none of these types. Moving the movie test
// ahead of the sound test would turn ".mp3" files into movies.
QString ccActivePersonMedia::dropKind(const QString& path) {
    for (const char* name : {"gif", "jpeg", "png", "tiff"}) {
        auto type = FileTypeRegistry::find(QLatin1String(name));
        if (type && type->matches(path)) return QStringLiteral("0");
    }
    // ".mp3" and ".acc" are listed by both the sound and the movie type: they are sounds.
    if (auto sound = FileTypeRegistry::find(QStringLiteral("mp3")); sound && sound->matches(path))
        return QStringLiteral("4");
    if (auto movie = FileTypeRegistry::find(QStringLiteral("mpeg")); movie && movie->matches(path))
        return QStringLiteral("1");
    return QString();
}

void ccActivePersonMedia::midlaGrid_DropObject(const QMimeData* data) {
    if (!activeHasId() || !data || !data->hasUrls()) return;
    const QList<QUrl> urls = data->urls();
    // One file is taken per drop: the first URL decides, and any others are ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    const QFileInfo file(urls.first().toLocalFile());
    if (!file.isFile()) return;
    const QString path = file.absoluteFilePath();
    const QString kind = dropKind(path);
    if (kind.isEmpty()) return;
    auto item = std::make_shared<EtMidill>();
    QSize size(0, 0);
    if (kind == QLatin1String("0")) {
        auto picture = framework::Picture::open(path);
        // dropKind() goes by the registered file types, so the file is opened here to prove that
        // it holds a picture before a row is made for it.
        if (!picture || picture->width() <= 0 || picture->height() <= 0) return; // not a picture after all
        size = QSize(picture->width(), picture->height());
    } else if (kind == QLatin1String("1")) {
        // May wait up to the default 3000 ms. A size that cannot be read comes back as 0 x 0, and
        // the movie is still added.
        size = MoviePlayer::movieSize(path);
    }
    // A sound has no picture, so its size stays at the 0 x 0 set above.
    item->setStaerdX(size.width());
    item->setStaerdY(size.height());
    item->setTegund(kind);
    item->setPersTengsl(activeId());
    item->setSkra(path);
    // Saved before the announcement, because the redraw reads the list from the database and would
    // miss an unsaved item.
    item->save();
    FamilyFile::current().announceActivePerson();
}
