#pragma once
// What the tree viewer's tests share: a scratch database with the recording UiServices (whose
// confirmations the test answers) and the program's resources, persons read back by id, and the
// boxes of a layout found by name.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "model/EtPerson.h"
#include "model/fixtures.h"
#include "qstring_print.h"
#include "treeviewer/TreeLayout.h"

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace treetest {

// The recorder, also answering confirmations (and counting them).
class AnsweringUi : public modeltest::RecordingUi {
public:
    bool confirm(const QString& message, const QString& explanation, const QString&, const QString&) override {
        ++confirms;
        lastConfirm = message + QLatin1Char('|') + explanation;
        return answer;
    }
    bool answer = false;
    int confirms = 0;
    QString lastConfirm;
};
AnsweringUi& ui();

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<modeltest::TempDatabase> db;
    QTemporaryDir out; // tiles and PDF files
};

EtPersonPtr load(int id);
// The box whose name line begins with `first` (a given name), or nothing; `nth` counts from 0.
std::shared_ptr<EtEinstaklingur> boxOf(const TreeLayout& layout, const QString& first, int nth = 0);
int boxesOf(const TreeLayout& layout, const QString& first);
// An information item for the filter tests.
void addInformation(int person, const QString& kind, const QString& text);
// Runs the event loop until `done` holds or `ms` milliseconds have passed.
bool waitFor(const std::function<bool()>& done, int ms = 20000);

} // namespace treetest
