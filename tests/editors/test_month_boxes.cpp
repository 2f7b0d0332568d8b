// The closed day and month boxes of the person and marriage editors show every item whole (the
// longest month of the language too) and cover none of the controls beside them.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "closed_boxes.h"
#include "dialog_fixture.h"
#include "editors/winAddGifting.h"
#include "editors/winEinstaklingur.h"
#include "translated_strings.h"

namespace {

struct Form {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::vector<const char*> boxes; // object names of its day and month boxes
};

const Form forms[] = {
    {"person editor",
     [] { return std::unique_ptr<QWidget>(new winEinstaklingur); },
     {"fDagur", "fManudur", "ddagur", "dManudur"}},
    {"marriage editor",
     [] { return std::unique_ptr<QWidget>(new winAddGifting); },
     {"gDagur", "gManudur", "sDagur", "sManudur"}},
};

void expectWholeItems(const char* language) {
    for (const Form& form : forms) {
        const auto window = form.make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << form.name;
        for (const char* name : form.boxes) {
            auto* box = window->findChild<QComboBox*>(QString::fromLatin1(name));
            ASSERT_TRUE(box) << form.name << " " << name;
            EXPECT_EQ(testsupport::itemsCut(box), QStringList()) << language << ": " << form.name << " " << name;
            EXPECT_EQ(testsupport::coveredBy(box), QStringList()) << language << ": " << form.name << " " << name;
        }
        window->hide();
    }
}

} // namespace

TEST_F(EditorTest, ClosedDateBoxesShowWholeMonths) {
    expectWholeItems("English");
    testsupport::TranslatedStrings spanish({{"Tungumal.kSeptember", QStringLiteral("Septiembre")},
                                            {"Tungumal.kNovember", QStringLiteral("Noviembre")},
                                            {"Tungumal.kDecember", QStringLiteral("Diciembre")}});
    ASSERT_TRUE(spanish.loaded());
    expectWholeItems("Spanish");
}
