#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "framework/Database.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "framework/UiServices.h"
#include "model/fixtures.h"

// Records what the model layer asks of the user interface.
using modeltest::RecordingUi;

// A scratch folder, a recording UI and no connection; the connection and the UI the test program
// had before are restored afterwards, so tests do not see each other's files.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Requests `name` in the scratch folder (a new file object) and connects with one EtDB.
    void open(const QString& name = QStringLiteral("test.eyk"));

    // Straight SQL on the open connection, for arranging rows and checking results.
    void exec(const QString& sql);
    QStringList column(const QString& sql); // first column of every row
    QString scalar(const QString& sql); // first cell, null when there is no row

    // Table and column names of a database file read through a connection of its own.
    static QStringList tablesOf(const QString& file);
    static QStringList columnsOf(const QString& file, const QString& table);

    QTemporaryDir dir;
    RecordingUi ui;

private:
    // What the test program had before: restored afterwards for the tests that follow.
    framework::UiServices* m_savedUi = nullptr;
    framework::DatabasePtr m_savedDb;
    framework::FolderItemPtr m_savedDbfile, m_savedLndvdb;
    std::shared_ptr<framework::ObjectDictionary> m_savedCache;
};

// Writes an SQLite file with the given statements (through a connection of its own).
void makeSqliteFile(const QString& file, const QStringList& statements);
