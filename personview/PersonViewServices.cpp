/*
 * Holds the replaceable editor and question hooks of the person view, turns dropped text into
 * stored persons, and stores and draws their pictures. Each draw or clear gives its viewer a new
 * serial, and a finished draw is shown only while its serial is still the viewer's. Draws are
 * owned by the list in running() from before they start until the event loop removes them after
 * they finish.
 */
#include "personview/PersonViewServices.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "editors/winAddGifting.h"
#include "editors/winAddMedia.h"
#include "editors/winLeit.h"
#include "framework/UiServices.h"
#include "framework/WidgetUi.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"
#include "widgets/PictureCache.h"
#include "widgets/pictureViewer.h"

namespace PersonView {

// The defaults are filled in once, on first use. The reference lets a caller replace single
// entries for the rest of the program.
Editors& editors() {
    static Editors e = [] {
        Editors d;
        d.newMarriage = [](const std::shared_ptr<EtPerson>& person) { winAddGifting::run(person); };
        d.editMarriage = [](const std::shared_ptr<EtGifting>& marriage) { winAddGifting::run(marriage); };
        d.newMainPicture = [](const std::shared_ptr<EtMidill>& item) { winAddMedia::runAsMainPicture(item); };
        d.pickPerson = [] { return winLeit::init(); };
        return d;
    }();
    return e;
}

// Handed out by reference like the editors, so the message box can be replaced by another way to
// get the answer.
std::function<ParentAnswer(QWidget*, const QString&, const QString&)>& fatherOrMotherQuestion() {
    static std::function<ParentAnswer(QWidget*, const QString&, const QString&)> f =
        [](QWidget* parent, const QString& message, const QString& explanation) {
            QWidget* owner = framework::dialogOwner(parent);
            QMessageBox box(owner);
            box.setIcon(QMessageBox::Question);
            box.setText(message);
            box.setInformativeText(explanation);
            QPushButton* father = box.addButton(Tungumal::kFather(), QMessageBox::AcceptRole);
            QPushButton* mother = box.addButton(Tungumal::kMother(), QMessageBox::ActionRole);
            QPushButton* cancel = box.addButton(Tungumal::kCancel(), QMessageBox::RejectRole);
            box.setDefaultButton(father);
            // Escape or closing the box then counts as Cancel.
            box.setEscapeButton(cancel);
            // Window modality needs an owner to block; without one the whole application is
            // blocked.
            box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
            box.exec();
            QAbstractButton* clicked = box.clickedButton();
            if (clicked == father) return ParentAnswer::Father;
            if (clicked == mother) return ParentAnswer::Mother;
            return ParentAnswer::Cancel;
        };
    return f;
}

// Gives 0 for text that is not a plain positive int. " 42 " gives 42, "12a" and "+5" fail the
// digit test, and "4294967296" passes it with its 10 digits but exceeds 0x7fffffff.
int droppedId(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 10) return 0;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return 0;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v <= 0 || v > 0x7fffffff) return 0;
    return int(v);
}

std::shared_ptr<EtPerson> storedPerson(int id) {
    if (id <= 0) return nullptr;
    EtPersonuListi list(QStringLiteral("select * from person where id = ?"), {id});
    // The list counts from 1, so get(1) is the first row.
    return list.count() >= 1 ? list.get(1) : nullptr;
}

std::shared_ptr<EtPerson> droppedPerson(const QString& text) {
    const int id = droppedId(text);
    if (id <= 0) return nullptr;
    // The database is asked first, so a person still listed but already deleted is not returned.
    // After that the list's own object is preferred to the fresh copy.
    auto stored = storedPerson(id);
    if (!stored) return nullptr; // listed perhaps, but gone from the database
    if (auto list = Module1::personulisti())
        if (auto listed = list->getById2(id)) return listed;
    return stored;
}

// Gives the absolute path when one of the four picture types matches, otherwise an empty text; a
// type that is null is passed over.
QString picturePath(const QString& path) {
    if (path.isEmpty()) return {};
    const FileTypePtr types[4] = {FileTypes::Gif(), FileTypes::jpeg(), FileTypes::Png(), FileTypes::Tiff()};
    for (const auto& t : types)
        if (t && t->matches(path)) return QFileInfo(path).absoluteFilePath();
    return {};
}

bool storeMainPicture(int personId, const QString& path) {
    if (personId <= 0 || path.isEmpty()) return false;
    QSize own;
    // A small decode is enough to know that the file is a picture and to learn its own size.
    if (!Module1::openPictureForSize(path, 137, 137, &own) || own.width() <= 0 || own.height() <= 0) return false;
    EtMidill item;
    // The file's own size is stored, not that of the small decode.
    item.setStaerdX(own.width());
    item.setStaerdY(own.height());
    item.setTegund(QStringLiteral("0"));
    item.setPersTengsl(personId);
    item.setSkra(path);
    item.setAdalmynd(1);
    item.save();
    return true;
}

namespace {

// A picture draw whose result is shown only when no later draw was asked for the same viewer.
class LatestDraw : public EtTeiknaACanvas {
public:
    // Turns null when the viewer is destroyed during the draw, and run then drops the picture.
    QPointer<pictureViewer> target;
    quint64 serial = 0;

protected:
    void run() override {
        EtTeiknaACanvas::run(); // pviewer is unset: the picture is left in p2
        // If draws 5 and 6 were asked for one viewer and 5 ends last, the property reads 6 and the
        // picture of 5 is not shown.
        if (target && target->property(kSerial).toULongLong() == serial) target->setPicture(p2);
    }

public:
    static constexpr const char* kSerial = "eykPictureSerial";
};

std::vector<std::unique_ptr<LatestDraw>>& running() {
    // Never destroyed, so draws still unfinished at program exit are not torn down with the static
    // objects.
    static auto* all = new std::vector<std::unique_ptr<LatestDraw>>();
    return *all;
}

// One counter serves all viewers and starts giving at 1, so the 0 read from a viewer without the
// property matches no draw.
quint64 nextSerial(pictureViewer* viewer) {
    static quint64 counter = 0;
    const quint64 serial = ++counter;
    viewer->setProperty(LatestDraw::kSerial, QVariant::fromValue(serial));
    return serial;
}

} // namespace

int runningPictureDraws() { return int(running().size()); }

void clearPicture(pictureViewer* viewer) {
    if (!viewer) return;
    // Makes any draw still under way for this viewer stale, so it cannot replace the placeholder
    // later.
    nextSerial(viewer);
    viewer->setPicture(x_noperson());
}

void drawPicture(pictureViewer* viewer, const std::shared_ptr<EtPerson>& person) {
    if (!viewer) return;
    const quint64 serial = nextSerial(viewer);
    auto t = std::make_unique<LatestDraw>();
    t->pers = person;
    t->target = viewer;
    t->serial = serial;
    t->resize = true;
    t->stackSize = 1024 * 1024; // room for the picture decoders
    LatestDraw* raw = t.get();
    raw->onFinished = [raw] {
        // Erasing destroys the draw together with the callback being run, so it waits for a later
        // turn of the event loop.
        QTimer::singleShot(0, [raw] {
            auto& all = running();
            auto it = std::find_if(all.begin(), all.end(), [raw](const auto& x) { return x.get() == raw; });
            if (it != all.end()) all.erase(it);
        });
    };
    // The list must own the draw before Run, so that its finish can find it there. Moving the
    // unique_ptr leaves the object in place, and `raw` stays valid.
    running().push_back(std::move(t));
    raw->Run();
}

} // namespace PersonView
