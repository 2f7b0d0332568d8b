#pragma once
// What the web-site and report tests share: a scratch database with the recording UiServices and
// the program's resources, and the files of a written site.
#include <QDir>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "model/fixtures.h"

#include "qstring_print.h"
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace webtest {

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<modeltest::TempDatabase> db;
    QTemporaryDir out; // a folder for sites, pictures and PDF files
};

// Every file of a folder (by name) with its content.
QHash<QString, QByteArray> filesOf(const QString& folder);
// Each link target (href and src values) of an HTML text, as written.
QStringList linkTargets(const QString& html);

} // namespace webtest
