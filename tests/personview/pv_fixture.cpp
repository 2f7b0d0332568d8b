#include "pv_fixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "mainwindow/App.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "personview/PersonView.h"
#include "personview/PersonViewServices.h"
#include "personview/ccActivePerson.h"
#include "personview/ccActivePersonFamily.h"
#include "resources/EtPreferences.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"

namespace {

void resetProgram() {
    Window1::destroyInstance();
    // Picture draws still pending read the database: let them end first.
    for (int i = 0; i < 500 && PersonView::runningPictureDraws() > 0; ++i) QApplication::processEvents();
    QApplication::processEvents();
    Module1::activePerson = nullptr;
    Module1::setPersonulisti(nullptr);
    Module1::db = nullptr;
    Module1::dbfile = nullptr;
    Module1::lndvdb = nullptr;
    Module1::preferences = nullptr;
    window1Links() = Window1Links{};
}

struct Saved {
    PersonView::Editors editors = PersonView::editors();
    std::function<PersonView::ParentAnswer(QWidget*, const QString&, const QString&)> question =
        PersonView::fatherOrMotherQuestion();
    std::function<bool(QWidget*, const QString&)> confirm = Window1::confirmDialog();
};
Saved& saved() {
    static Saved s;
    return s;
}

} // namespace

void PersonViewTest::SetUp() {
    saved();
    ASSERT_TRUE(m_dir.isValid());
    resetProgram();
    framework::setUi(&ui);
    FileTypes::registerTypes();
    QFile::remove(EtPreferences::file()->path());
    Module1::lndvdb = std::make_shared<framework::FolderItem>(m_dir.path() + "/test.eyk");
    registerPersonView(window1Links());
    PersonView::Editors& e = PersonView::editors();
    e.newMarriage = [](const std::shared_ptr<EtPerson>&) { ADD_FAILURE() << "unexpected marriage editor"; };
    e.editMarriage = [](const std::shared_ptr<EtGifting>&) { ADD_FAILURE() << "unexpected marriage editor"; };
    e.newMainPicture = [](const std::shared_ptr<EtMidill>&) { ADD_FAILURE() << "unexpected media editor"; };
    e.pickPerson = [] {
        ADD_FAILURE() << "unexpected person picker";
        return std::shared_ptr<EtPerson>();
    };
    PersonView::fatherOrMotherQuestion() = [](QWidget*, const QString&, const QString&) {
        ADD_FAILURE() << "unexpected question";
        return PersonView::ParentAnswer::Cancel;
    };
    Window1::confirmDialog() = [](QWidget*, const QString&) {
        ADD_FAILURE() << "unexpected confirmation";
        return false;
    };
}

void PersonViewTest::TearDown() {
    resetProgram();
    framework::setUi(nullptr);
    PersonView::editors() = saved().editors;
    PersonView::fatherOrMotherQuestion() = saved().question;
    Window1::confirmDialog() = saved().confirm;
    QFile::remove(EtPreferences::file()->path());
}

int PersonViewTest::add(const P& s) {
    const bool was = ui.seeding;
    if (!Window1::existing()) ui.seeding = true;
    if (!Module1::preferences) Module1::preferences = std::make_shared<EtPreferences>();
    auto p = std::make_shared<EtPerson>();
    p->setFNafn(s.first);
    p->setSNafn(s.last);
    p->setFAr(s.year);
    p->setFadir(s.fadir);
    p->setModir(s.modir);
    p->save();
    ui.seeding = was;
    return p->getId();
}

int PersonViewTest::marry(int person, int spouse) {
    const bool was = ui.seeding;
    if (!Window1::existing()) ui.seeding = true;
    EtGifting g;
    g.setPerson(person);
    g.setMaki(spouse);
    g.save();
    ui.seeding = was;
    return g.getId();
}

std::shared_ptr<EtPerson> PersonViewTest::stored(int id) {
    EtPersonuListi list("select * from person where id = ?", {id});
    return list.count() ? list.get(1) : nullptr;
}

int PersonViewTest::count(const QString& sql) {
    EtDB db;
    auto rs = db.getQuery(sql);
    return rs ? int(rs->fieldInt("n")) : -1;
}

void PersonViewTest::show(int id) {
    if (!Window1::existing()) {
        App app;
        app.Event_Open();
        QApplication::processEvents();
    }
    ASSERT_TRUE(window());
    Module1::activePerson = id ? stored(id) : std::make_shared<EtPerson>();
    ASSERT_TRUE(Module1::activePerson);
    window()->drawActivePerson();
    ASSERT_TRUE(header());
    ASSERT_TRUE(pane());
}

Window1* PersonViewTest::window() const { return Window1::existing(); }
ccActivePerson* PersonViewTest::header() const {
    return window() ? qobject_cast<ccActivePerson*>(window()->ccActivePerson1) : nullptr;
}
ccActivePersonFamily* PersonViewTest::pane() const {
    return window() ? qobject_cast<ccActivePersonFamily*>(window()->workContainer.data()) : nullptr;
}

namespace {
void drop(QWidget* target, QMimeData* data) {
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    delete data;
}
} // namespace

void PersonViewTest::dropText(QWidget* target, const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    drop(target, data);
}

void PersonViewTest::dropFile(QWidget* target, const QString& file) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    drop(target, data);
}

QString PersonViewTest::pictureFile(const QString& name, int width, int height) const {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString p = path(name);
    img.save(p);
    return p;
}

std::function<int(QWidget*, const QString&, const QString&)> PersonViewTest::realQuestion() {
    return [](QWidget* parent, const QString& message, const QString& explanation) {
        return int(saved().question(parent, message, explanation));
    };
}
