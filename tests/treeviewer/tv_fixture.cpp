/*
 * Gives each tree test a fresh temporary database and a UI recorder that lives as long as the
 * process, with its answer and count set back in SetUp. The box lookups match the given name plus
 * a space, so "Jon" does not find "Jonas".
 */
#include "tv_fixture.h"

#include <QApplication>

#include "framework/FolderItem.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "wait_for.h"

namespace treetest {

AnsweringUi& ui() {
    static AnsweringUi u;
    return u;
}

void TreeTest::SetUp() {
    framework::setResourcesFolderForTesting(QStringLiteral(EYK_BIN_DIR "/resources"));
    framework::setUi(&ui());
    db = std::make_unique<modeltest::TempDatabase>();
    ui().reset();
    ui().answer = false;
    ui().confirms = 0;
    Module1::activePerson = nullptr;
}

// Pending deletions run first, so windows the test closed are destroyed while the database and the
// recorder are still in place.
void TreeTest::TearDown() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db.reset();
    framework::setUi(nullptr);
}

EtPersonPtr load(int id) {
    EtPersonuListi one(QStringLiteral("select * from person where id=?"), {id});
    return one.get(1);
}

std::shared_ptr<EtEinstaklingur> boxOf(const TreeLayout& layout, const QString& first, int nth) {
    // nth is counted down only on a name match, so nth = 1 passes over the first match and returns
    // the second.
    for (const auto& box : *layout.einstaklingar)
        if (box->Strengur.startsWith(first + QLatin1Char(' ')) && nth-- == 0) return box;
    return nullptr;
}

int boxesOf(const TreeLayout& layout, const QString& first) {
    int n = 0;
    for (const auto& box : *layout.einstaklingar)
        if (box->Strengur.startsWith(first + QLatin1Char(' '))) ++n;
    return n;
}

void addInformation(int person, const QString& kind, const QString& text) {
    modeltest::execOrFail(QStringLiteral("insert into upplysingar (persid, info, texti) values (?, ?, ?)"),
                          {person, kind, text});
}

bool waitFor(const std::function<bool()>& done, int ms) { return testsupport::waitFor(done, ms); }

} // namespace treetest
