#pragma once
// What the person editor and picker tests share: a recording UiServices, a database file of the
// test's own, rows written straight to SQL, a dump of one person row, and a way to act inside a
// modal loop.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>

#include "framework/UiServices.h"

#include "qstring_print.h"

class QWidget;
class EtPerson;

namespace persontest {

class RecordingUi : public framework::UiServices {
public:
    void messageBox(const QString& text) override { messages << text; }
    void beep() override { ++beeps; }
    void quit() override {}
    void setMainWindowTitle(const QString& t) override { title = t; }
    QString mainWindowTitle() const override { return title; }
    QStringList messages;
    int beeps = 0;
    QString title;
};

// Column name -> value of one person row ("<NULL>" for NULL); empty when there is no such row.
using RowDump = std::map<QString, QString>;

class PersonDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts a person row with the given columns (the others NULL); returns its id.
    int addRow(const std::map<QString, QString>& columns);
    // A person row with every column filled (texts empty where not given).
    int addFull(const std::map<QString, QString>& columns);
    int addPerson(const QString& first, const QString& last, int father = 0, int mother = 0);
    RowDump dump(int id);
    int personCount();
    // The columns whose values differ between two dumps.
    static QStringList changedColumns(const RowDump& before, const RowDump& after);

    // Runs `action` with the application's modal window once it is showing, during the next modal
    // loop (the action must end that loop or open another).
    static void whenModal(const std::function<void(QWidget*)>& action, int afterMs = 0);

    RecordingUi ui;
    QTemporaryDir dir;

private:
    std::function<std::shared_ptr<EtPerson>(QWidget*)> m_newPersonChooser, m_searchChooser;
};

} // namespace persontest
