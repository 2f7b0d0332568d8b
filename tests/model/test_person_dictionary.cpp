// The person's column-value dictionary keeps the value each set operation was given, also after
// the person's own code changed the field in place (a "0" date part cleared when it is shown, a
// lone apostrophe memo cleared by a save).
#include <gtest/gtest.h>

#include "model/EtPerson.h"
#include "model/fixtures.h"
#include "resources/Module1.h"

using namespace modeltest;

namespace {

QString recorded(const EtPerson& p, const char* column) {
    auto d = p.myDictionary();
    auto v = d.find(QString::fromLatin1(column));
    return v ? v->toString() : QStringLiteral("<none>");
}

} // namespace

TEST(PersonDictionary, KeepsTheValuesGivenWhenFieldsAreClearedInPlace) {
    TempDatabase db;
    auto p = std::make_shared<EtPerson>();
    p->setId(0);
    p->setDDagur("0");
    p->setDManudur("0");
    p->setDAr("0");
    p->setFDagur("0");
    p->setFManudur("4");
    p->setMemo("'");
    p->setFAr("0"); // stored as the empty text, and recorded so

    EXPECT_EQ(p->getDAr(), QString());
    EXPECT_EQ(p->getFullanDDag(), QString()); // clears the death day and month in place
    EXPECT_EQ(p->getDDagur(), QString());
    EXPECT_EQ(p->getDManudur(), QString());
    p->setId(1);
    EXPECT_EQ(p->getFullanFDag(), QStringLiteral(" Apr"));
    p->save();
    EXPECT_EQ(p->getMemo(), QString());

    const struct {
        const char* column;
        const char* value;
    } expected[] = {{"d_dagur", "0"},   {"d_manudur", "0"}, {"d_ar", "0"}, {"f_dagur", "0"},
                    {"f_manudur", "4"}, {"memo", "'"},      {"f_ar", ""},  {"f_nafn", "<none>"}};
    for (const auto& e : expected) {
        EXPECT_EQ(recorded(*p, e.column), QString::fromLatin1(e.value)) << e.column;
        if (QString::fromLatin1(e.value) != "<none>")
            EXPECT_EQ(p->getFromDictionary(e.column).toString(), QString::fromLatin1(e.value)) << e.column;
    }

    // A copy keeps what was recorded; a later set records the new value again.
    EtPerson copy(*p);
    EXPECT_EQ(recorded(copy, "d_ar"), QStringLiteral("0"));
    p->setDAr("1901");
    p->setMemo("note");
    EXPECT_EQ(recorded(*p, "d_ar"), QStringLiteral("1901"));
    EXPECT_EQ(recorded(*p, "memo"), QStringLiteral("note"));
    EXPECT_EQ(recorded(copy, "d_ar"), QStringLiteral("0"));
    EXPECT_EQ(p->myDictionary().count(), 8); // id and the seven texts set
}
