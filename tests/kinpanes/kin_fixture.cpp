/*
 * Gives each test a program running on a fresh database that holds one family of five generations,
 * and puts a chosen person's pane on screen. SetUp links the panes and then saves the persons and
 * marriages, so their ids are ready before a test body runs. The main window is started only by
 * the first call of show, and pane and window follow from it. TearDown ends the program and puts
 * back the media editor hook that SetUp replaced.
 */
#include "kin_fixture.h"

#include <QApplication>
#include <QFile>

#include "framework/PluginHost.h"
#include "kinpanes/KinPanes.h"
#include "kinpanes/KinServices.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtPerson.h"
#include "resources/EtPreferences.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/PictureCache.h"
#include "widgets/ifkSegmentView.h"

namespace {

bool drawsRunning() { return KinPanes::runningPictureDraws() > 0 || Module1::runningDrawingThreads() > 0; }

// The static is a copy taken at the first call, and later calls return that same copy. The first
// call must therefore come before the hook is replaced, or the replacement would be kept as the
// original.
std::function<void(const std::shared_ptr<EtMidill>&)>& savedEditor() {
    static auto f = KinPanes::newMainPicture();
    return f;
}

} // namespace

// The limit is 1000 rounds of event handling, not a length of time; when it is reached the wait
// ends without failing the test.
void KinTest::settlePictures() {
    for (int i = 0; i < 1000 && (KinPanes::runningPictureDraws() > 0 || Module1::runningDrawingThreads() > 0); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

void KinTest::SetUp() {
    // Called only to take the copy while the hook is still untouched.
    savedEditor();
    framework::loadPlugins(); // the JPEG codec of the picture cache
    ASSERT_TRUE(m_dir.isValid());
    testsupport::beginProgramTest(ui, m_dir.path() + "/test.eyk", drawsRunning);
    registerKinPanes(window1Links());
    KinPanes::newMainPicture() = [](const std::shared_ptr<EtMidill>&) { ADD_FAILURE() << "unexpected media editor"; };

    // Parents are saved before their children because a child's row takes their ids; 0 means no
    // known parent. Beside the full siblings s and a, hm shares only the mother and hf only the
    // father.
    ff = add({"Fridrik", "Fadirsson", "1890", 0, 0, 1});
    fm = add({"Freyja", "Fadirsdottir", "1892", 0, 0, 2});
    mf = add({"Magnus", "Modirsson", "1895", 0, 0, 1});
    mm = add({"Maria", "Modirsdottir", "1897", 0, 0, 2});
    father = add({"Jon", "Jonsson", "1920", ff, fm, 1});
    mother = add({"Anna", "Magnusdottir", "1922", mf, mm, 2});
    w2 = add({"Bera", "Bjornsdottir", "1930", 0, 0, 2});
    x = add({"Xavier", "Xson", "1921", 0, 0, 1});
    s = add({"Sigga", "Jonsdottir", "1948", father, mother, 2});
    a = add({"Ari", "Jonsson", "1950", father, mother, 1, "2010"});
    hm = add({"Hanna", "Xdottir", "1955", x, mother, 2});
    hf = add({"Hallur", "Jonsson", "1960", father, w2, 1});
    sp = add({"Sunna", "Sveinsdottir", "1952", 0, 0, 2, "2005"});
    c1 = add({"Curt", "Arason", "1975", a, sp, 1});
    c0 = add({"Cora", "Aradottir", "", a, sp, 2});
    g1 = add({"Gauti", "Curtsson", "1999", c1, 0, 1});
    g2 = add({"Gerda", "Curtsdottir", "2001", c1, 0, 2});
    g0 = add({"Gisli", "Corason", "2005", 0, c0, 1});
    // The father has two marriages, while x and the mother have the child hm but no marriage.
    marry(father, mother, "1947");
    marry(father, w2, "1958");
    marry(a, sp, "1974");
}

void KinTest::TearDown() {
    testsupport::endProgramTest(drawsRunning);
    // Restored last, so an editor opened while the program ends still fails the test.
    KinPanes::newMainPicture() = savedEditor();
}

int KinTest::add(const K& k) { return testsupport::savePerson(ui, k); }

int KinTest::marry(int person, int spouse, const QString& year, const QString& divorce) {
    return testsupport::saveMarriage(ui, person, spouse, year, divorce);
}

std::shared_ptr<EtPerson> KinTest::stored(int id) { return testsupport::storedPerson(id); }

int KinTest::count(const QString& sql) { return testsupport::countOf(sql); }

QString KinTest::nameOf(int id) { return stored(id)->getFulltNafn(); }

QStringList KinTest::names(CGridSort* grid) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) out << grid->cellText(r, 1);
    return out;
}

// An id of 0 shows a new, empty person. The segment is an index into the menu, and -1 becomes a
// huge size_t and fails the range check. A failed ASSERT leaves only this method, so the calling
// test runs on.
void KinTest::show(int id, int segment) {
    if (!Window1::existing()) testsupport::startProgram();
    ASSERT_TRUE(window());
    Module1::activePerson = id ? stored(id) : std::make_shared<EtPerson>();
    ASSERT_TRUE(Module1::activePerson);
    window()->drawActivePerson();
    auto* menu = window()->ifkMenu;
    ASSERT_TRUE(menu);
    ASSERT_LT(size_t(segment), menu->Segment.size());
    // The action is called directly, without a click, so the selection is set by hand to leave
    // exactly one segment selected.
    for (const auto& seg : menu->Segment) seg->Selected = false;
    menu->Segment[size_t(segment)]->Selected = true;
    window()->ifkMenu_Action(menu->Segment[size_t(segment)]);
    ASSERT_TRUE(pane());
}

Window1* KinTest::window() const { return Window1::existing(); }
QWidget* KinTest::pane() const { return window() ? window()->workContainer.data() : nullptr; }

void KinTest::dropText(QWidget* target, const QString& text) { testsupport::dropText(target, text); }

void KinTest::dropFile(QWidget* target, const QString& file) { testsupport::dropFile(target, file); }

QString KinTest::pictureFile(const QString& name, int width, int height, Qt::GlobalColor colour) const {
    return testsupport::writePicture(m_dir.path() + "/" + name, width, height, colour);
}
