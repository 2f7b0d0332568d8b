#pragma once
// Shared fixtures of the record-model tests: a recording UiServices, a fresh database file in a
// temporary folder, and small builders of person, marriage and media rows written straight to SQL
// (so a test of a record's own save never depends on that save).
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "framework/FolderItem.h"
#include "framework/UiServices.h"
#include "recording_ui.h"

namespace modeltest {

using RecordingUi = testsupport::RecordingUi;

// The recorder installed by the test program's main.
RecordingUi& recorder();
void installRecordingUi();

// Runs a statement on the open database; fails the test when there is none or the statement fails.
void execOrFail(const QString& sql, const QVariantList& params = {});

// A new database file in its own temporary folder, made the requested file (Module1::lndvdb) and
// connected with its full schema. Preferences get their defaults. The recorder is reset.
class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // Runs a statement on the open database; fails the test when it fails.
    void exec(const QString& sql, const QVariantList& params = {});
    qint64 scalar(const QString& sql, const QVariantList& params = {});
    QString text(const QString& sql, const QVariantList& params = {});

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<framework::FolderItem> m_previous;
};

struct PersonRow {
    QString first, last;
    QString fDay, fMonth, fYear;
    int father = 0, mother = 0;
    QString place;
    QString dDay, dMonth, dYear;
    int id = 0; // 0: the database chooses
};
int addPerson(const PersonRow& p);
int addMarriage(int person, int maki, const QString& gDay = {}, const QString& gMonth = {}, const QString& gYear = {},
                int id = 0);
int addMedia(int owner, const QString& path, const QString& kind, int mainPicture = 0);
// Writes a small picture file (width x height) and gives its path.
QString writePicture(const QString& folder, const QString& name, int width, int height);

// A family over four generations, written by tree():
//   gg (great-grandfather) and ggm; their children g1 (son) and g2 (daughter);
//   g1 + w1 -> f (father); g2 + h2 -> m (mother): f and m are cousins (pedigree collapse at gg/ggm);
//   f + m -> c1 (born 1950), c2 (born empty), c3 (born 1890); f + m2 -> hs (half-sibling, 1960);
//   m + f2 -> hm (half-sibling through the mother, 1955);
//   c1 + s1 -> gc1, gc2; c3 + s3 -> gc3 (grandchildren of f and m);
//   x: a person whose father id names no row; a and b: a cycle (a's father is b, b's father is a).
struct Family {
    std::map<QString, int> ids;
    int operator[](const QString& key) const { return ids.at(key); }
};
Family tree();

} // namespace modeltest
