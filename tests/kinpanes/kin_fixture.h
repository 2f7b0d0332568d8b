#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "program_fixture.h"

class CGridSort;
class EtPerson;
class Window1;
class QWidget;

// Persons of the family the fixture seeds.
using K = testsupport::PersonSeed;

// A program of the test's own with the kin panes registered, on a database in a temporary folder
// holding one family:
//   the grandparents ff, fm (the father's parents) and mf, mm (the mother's);
//   the father (twice married: to the mother and to w2) and the mother (also mother of hm by x);
//   the active person a (1950) with full sibling s (1948), half-sibling through the father hf
//   (1960, by w2) and through the mother hm (1955, by x);
//   a's spouse sp and children c1 (1975) and c0 (no birth year); grandchildren g1 (1999) and g2
//   (2001) by c1, g0 (2005) by c0.
class KinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int add(const K& p);
    int marry(int person, int spouse, const QString& year = {}, const QString& divorce = {});
    std::shared_ptr<EtPerson> stored(int id);
    int count(const QString& sql);
    QString nameOf(int id);
    static QStringList names(CGridSort* grid);

    // Starts the program, shows the person of `id` (0: the empty person) and chooses the pane of
    // the segment `segment` (1 parents, 2 generations, 8 time line).
    void show(int id, int segment);
    Window1* window() const;
    QWidget* pane() const;
    template <typename T>
    T* paneAs() const {
        return qobject_cast<T*>(pane());
    }
    // Lets the picture draws that were started end.
    static void settlePictures();

    static void dropText(QWidget* target, const QString& text);
    static void dropFile(QWidget* target, const QString& path);
    QString pictureFile(const QString& name, int width, int height, Qt::GlobalColor colour = Qt::darkCyan) const;

    testsupport::MainRecordingUi ui;
    QTemporaryDir m_dir;
    int ff = 0, fm = 0, mf = 0, mm = 0, father = 0, mother = 0, w2 = 0, x = 0;
    int a = 0, s = 0, hf = 0, hm = 0, sp = 0, c1 = 0, c0 = 0, g1 = 0, g2 = 0, g0 = 0;
};
