#pragma once
// Watching the locks this process holds on an open database while dialogs show its folder: the
// POSIX lines of /proc/locks, a file field typed into as a user would, and a modal dialog driven
// from inside its own loop.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QSet>
#include <functional>
#include <vector>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testsupport {

// The POSIX record locks this process holds (lines of /proc/locks naming its pid); -1 when unknown.
// With `onFiles`, how many of those files the process holds any lock on: other files the toolkit
// locks for a moment (a font cache say) do not count, nor how SQLite's byte ranges on one file
// happen to be split into lines at the moment (a stray close drops every lock of a file at once).
inline int locksHeld(const QStringList& onFiles = {}) {
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QSet<QByteArray> ids; // "major:minor:inode" as /proc/locks writes it
    for (const QString& file : onFiles) {
        struct stat st {};
        if (::stat(QFile::encodeName(file).constData(), &st) == 0)
            ids.insert(QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                       QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                       QByteArray::number(qulonglong(st.st_ino)));
    }
    const QByteArray pid = QByteArray::number(qint64(getpid()));
    int n = 0;
    QSet<QByteArray> locked;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() <= 5 || fields[1] != "POSIX" || fields[4] != pid) continue;
        ++n;
        if (ids.contains(fields[5])) locked.insert(fields[5]);
    }
    return onFiles.isEmpty() ? n : int(locked.size());
}

// The files this process's descriptors are open on, one entry a descriptor (empty when unknown).
inline QStringList descriptorTargets() {
    QStringList targets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        targets.append(n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString());
    }
    return targets;
}

// Whether `model` has looked at every file of `files` as a file dialog shows it: listed it and
// found its type (the work that opens a file to sniff its contents, on the model's own thread).
inline bool modelHasTyped(QFileSystemModel* model, const QStringList& files) {
    for (const QString& file : files) {
        const QModelIndex index = model->index(file);
        if (!index.isValid() || model->type(index).isEmpty()) return false;
    }
    return true;
}

// Types the folder of `files` and then each file's name into `field`, one key at a time, and waits
// (generous deadline) until the field's completer, or `model` when given, has typed every file.
// False when that never happened.
inline bool typeFolderAndFiles(QLineEdit* field, const QStringList& files, QFileSystemModel* model = nullptr) {
    if (!model && field->completer()) model = qobject_cast<QFileSystemModel*>(field->completer()->model());
    const QString folder = QFileInfo(files.first()).absolutePath() + QLatin1Char('/');
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, folder);
    for (const QString& file : files) {
        field->setText(folder);
        QTest::keyClicks(field, QFileInfo(file).fileName());
    }
    if (!model) return false;
    QDeadlineTimer deadline(30000);
    while (!modelHasTyped(model, files) && !deadline.hasExpired()) QTest::qWait(20);
    QTest::qWait(50); // events the model posts on seeing the last file
    return modelHasTyped(model, files);
}

// Runs `onDialog` on the next modal dialog to show (from within its own loop) and then closes it.
// Call before the code that shows the dialog; `ran` tells whether it happened.
class ModalDialogDriver : public QObject {
public:
    explicit ModalDialogDriver(std::function<void(QDialog*)> onDialog) : m_onDialog(std::move(onDialog)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_busy) return;
            m_busy = true;
            m_timer.stop();
            m_onDialog(dialog);
            ran = true;
            dialog->reject();
        });
        m_timer.start();
    }
    bool ran = false;

private:
    std::function<void(QDialog*)> m_onDialog;
    QTimer m_timer;
    bool m_busy = false;
};

// One dialog the program shows, run through its own code (`show` returns once the dialog closed),
// and the object name of the file field to type the database's folder and files into.
struct ProgramDialog {
    const char* name;
    std::function<void()> show;
    const char* field;
};

// An open write-ahead-log database with its -wal and -shm beside it, in a folder of its own.
class OpenDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(QStringLiteral("/proc/locks"))) GTEST_SKIP() << "no /proc/locks here";
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.path() + QStringLiteral("/family.eyk");
        ASSERT_NO_FATAL_FAILURE(open());
    }
    void TearDown() override {
        if (m_db) sqlite3_close(m_db);
    }
    // Opens the database (again) and writes to it.
    void open() {
        if (m_db) sqlite3_close(m_db);
        ASSERT_EQ(sqlite3_open(m_path.toUtf8().constData(), &m_db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_db,
                               "pragma journal_mode=wal; create table if not exists person(id integer primary key,"
                               " f_nafn text); insert into person(f_nafn) values('Anna');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        m_before = locksHeld(files());
        ASSERT_GT(m_before, 0) << "an open write-ahead-log database holds locks";
        ASSERT_TRUE(QFile::exists(m_path + "-wal") && QFile::exists(m_path + "-shm"));
    }
    QStringList files() const { return {m_path, m_path + "-wal", m_path + "-shm"}; }
    // Descriptors of this process open on the database's files.
    int descriptorsOnFiles() const {
        int n = 0;
        for (const QString& target : descriptorTargets())
            if (files().contains(target)) ++n;
        return n;
    }
    // Shows each dialog, types the database's folder and files into its field, waits for the
    // field's file model to look at them, and checks that the locks are held still.
    void expectDialogsKeepLocks(const std::vector<ProgramDialog>& dialogs) {
        for (const ProgramDialog& d : dialogs) {
            SCOPED_TRACE(d.name);
            int during = -1;
            ModalDialogDriver driver([&](QDialog* dialog) {
                auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(d.field));
                ASSERT_TRUE(field && field->isEnabled());
                // A file dialog's field completes over the dialog's model; the print dialog's over its
                // completer's.
                auto* model = qobject_cast<QFileDialog*>(dialog) ? dialog->findChild<QFileSystemModel*>() : nullptr;
                EXPECT_TRUE(typeFolderAndFiles(field, files(), model))
                    << "the dialog's file model never looked at the database's files";
                during = locksHeld(files());
            });
            d.show();
            EXPECT_TRUE(driver.ran) << "the dialog did not show";
            EXPECT_EQ(during, m_before);
            EXPECT_EQ(locksHeld(files()), m_before);
        }
    }

    QTemporaryDir m_dir;
    QString m_path;
    sqlite3* m_db = nullptr;
    int m_before = 0;
};

} // namespace testsupport
