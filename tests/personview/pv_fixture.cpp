#include "pv_fixture.h"

#include <QApplication>
#include <QFile>

#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtPerson.h"
#include "personview/PersonView.h"
#include "personview/PersonViewServices.h"
#include "personview/ccActivePerson.h"
#include "personview/ccActivePersonFamily.h"
#include "resources/EtPreferences.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"

namespace {

bool drawsRunning() { return PersonView::runningPictureDraws() > 0; }

// The member initialisers copy the hooks as they are at the moment of construction.
struct Saved {
    PersonView::Editors editors = PersonView::editors();
    std::function<PersonView::ParentAnswer(QWidget*, const QString&, const QString&)> question =
        PersonView::fatherOrMotherQuestion();
    Window1::ConfirmDialog confirm = Window1::confirmDialog();
};
// The copy is made on the first call and never again, so that call has to come before any hook is
// replaced.
Saved& saved() {
    static Saved s;
    return s;
}

} // namespace

void PersonViewTest::SetUp() {
    saved();
    ASSERT_TRUE(m_dir.isValid());
    testsupport::beginProgramTest(ui, m_dir.path() + "/test.eyk", drawsRunning);
    registerPersonView(window1Links());
    // A reference, so the assignments below change the editors the program itself uses.
    PersonView::Editors& e = PersonView::editors();
    e.newMarriage = [](const std::shared_ptr<EtPerson>&) { ADD_FAILURE() << "unexpected marriage editor"; };
    e.editMarriage = [](const std::shared_ptr<EtGifting>&) { ADD_FAILURE() << "unexpected marriage editor"; };
    e.newMainPicture = [](const std::shared_ptr<EtMidill>&) { ADD_FAILURE() << "unexpected media editor"; };
    // It has to return something as well as fail; the empty pointer means that no person was
    // picked.
    e.pickPerson = [] {
        ADD_FAILURE() << "unexpected person picker";
        return std::shared_ptr<EtPerson>();
    };
    PersonView::fatherOrMotherQuestion() = [](QWidget*, const QString&, const QString&) {
        ADD_FAILURE() << "unexpected question";
        return PersonView::ParentAnswer::Cancel;
    };
    // Answers no, so a deletion that asks unexpectedly is not carried out.
    Window1::confirmDialog() = [](QWidget*, const QString&) {
        ADD_FAILURE() << "unexpected confirmation";
        return false;
    };
}

void PersonViewTest::TearDown() {
    // The program is ended while the test's hooks are still in place, so an editor opened on the
    // way out cannot be a real window waiting for a user.
    testsupport::endProgramTest(drawsRunning);
    PersonView::editors() = saved().editors;
    PersonView::fatherOrMotherQuestion() = saved().question;
    Window1::confirmDialog() = saved().confirm;
}

int PersonViewTest::add(const P& p) { return testsupport::savePerson(ui, p); }

int PersonViewTest::marry(int person, int spouse) { return testsupport::saveMarriage(ui, person, spouse); }

std::shared_ptr<EtPerson> PersonViewTest::stored(int id) { return testsupport::storedPerson(id); }

int PersonViewTest::count(const QString& sql) { return testsupport::countOf(sql); }

// The program is started only when no window exists, so a test can call this again to move to
// another person. Id 0 gives a new empty person rather than null, and the active person has to be
// set before the window draws it.
void PersonViewTest::show(int id) {
    if (!Window1::existing()) testsupport::startProgram();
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
// Looked up on each call, so after a redraw a test gets the pane that is there now; null when
// there is no window or the container holds another kind of widget.
ccActivePersonFamily* PersonViewTest::pane() const {
    return window() ? qobject_cast<ccActivePersonFamily*>(window()->workContainer.data()) : nullptr;
}

void PersonViewTest::dropText(QWidget* target, const QString& text) { testsupport::dropText(target, text); }

void PersonViewTest::dropFile(QWidget* target, const QString& file) { testsupport::dropFile(target, file); }

QString PersonViewTest::pictureFile(const QString& name, int width, int height) const {
    return testsupport::writePicture(path(name), width, height);
}

void PersonViewTest::useProgramEditors() { PersonView::editors() = saved().editors; }

std::function<int(QWidget*, const QString&, const QString&)> PersonViewTest::realQuestion() {
    return [](QWidget* parent, const QString& message, const QString& explanation) {
        return int(saved().question(parent, message, explanation));
    };
}
