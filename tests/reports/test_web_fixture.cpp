/*
 * Gives report tests a fresh database and recording UI, and reads a written site back as file
 * contents and link targets.
 */
#include "test_web_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "framework/FolderItem.h"
#include "resources/Module1.h"

namespace webtest {

void ReportsTest::SetUp() {
    framework::setResourcesFolderForTesting(QStringLiteral(EYK_BIN_DIR "/resources"));
    modeltest::installRecordingUi();
    db = std::make_unique<modeltest::TempDatabase>();
    Module1::activePerson = nullptr;
}

void ReportsTest::TearDown() {
    // The database goes first, while the recording UI is still installed.
    db.reset();
    framework::setUi(nullptr);
}

QHash<QString, QByteArray> filesOf(const QString& folder) {
    QHash<QString, QByteArray> files;
    // Without QDir::Hidden, dot files are left out of the result.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly)) files.insert(name, f.readAll());
    }
    return files;
}

QStringList linkTargets(const QString& html) {
    static const QRegularExpression re(QStringLiteral("(?:href|src)=(\"([^\"]*)\"|[^\\s>\"]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Group 2 is null for an unquoted value: href=12.html yields group 1, src="a.jpg" yields
        // a.jpg without quotes.
        out << (m.captured(2).isNull() ? m.captured(1) : m.captured(2));
    }
    return out;
}

} // namespace webtest
