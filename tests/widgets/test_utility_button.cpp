/*
 * Drives a real button widget through opening, type changes, mouse input, disabling and missing
 * pictures, and checks the face, size and action count that result. Each test starts from the
 * fixture's resources folder with the named pictures released, and most get a shown button from
 * make(), whose Action handler adds to the fixture's counter. Pictures are compared as shared
 * pointers, so a match means the same loaded object, not merely equal pixels.
 */
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "framework/FolderItem.h"
#include "resources/NamedPictures.h"
#include "widgets/UtilityButton.h"

namespace {

class UtilityButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        framework::setResourcesFolderForTesting(EYK_BIN_DIR "/resources");
        // Pictures loaded by an earlier test would otherwise outlive the folder change and be
        // handed out again.
        NamedPictures::releaseAll();
    }
    // Returns a button that is already open: the event loop runs once after show(), so work done
    // on opening is over before the test looks. The handler captures the fixture, so the button
    // must not outlive it.
    std::unique_ptr<UtilityButton> make(int type) {
        auto b = std::make_unique<UtilityButton>(nullptr, type);
        b->resize(19, 21);
        b->Action = [this] { ++actions; };
        b->show();
        QApplication::processEvents();
        return b;
    }
    // The event is sent directly and handled before this returns; `buttons` tells the widget which
    // buttons count as held during the move, as in a drag.
    void move(UtilityButton& b, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(QEvent::MouseMove, p, b.mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&b, &e);
    }
    // Shared by all buttons made in one test and not reset between them.
    int actions = 0;
};

} // namespace

TEST_F(UtilityButtonTest, OpeningSizesTheButtonToItsPictureAndRaisesOpen) {
    auto b = std::make_unique<UtilityButton>(nullptr, 0);
    int opens = 0;
    // Set before show(), since a handler installed later would miss the opening.
    b->Open = [&] { ++opens; };
    b->resize(19, 21);
    b->show();
    QApplication::processEvents();
    EXPECT_EQ(opens, 1);
    ASSERT_TRUE(b->normalPicture());
    EXPECT_EQ(b->width(), b->normalPicture()->width());
    // The button was given height 21, so 22 shows that opening resized it.
    EXPECT_EQ(b->height(), 22);
    EXPECT_TRUE(b->normalPicture()->hasMask());
    EXPECT_EQ(b->normalPicture(), x_AddImage());
    EXPECT_EQ(b->pressedPicture(), x_Add_Pressed());
    EXPECT_EQ(b->disabledPicture(), x_Add_Disabled());
}

TEST_F(UtilityButtonTest, PicturesFollowTheKind) {
    struct Case {
        int type;
        framework::PicturePtr normal, pressed, disabled;
    };
    const Case cases[] = {
        {0, x_AddImage(), x_Add_Pressed(), x_Add_Disabled()},
        {1, x_RemoveImage(), x_Remove_Pressed(), x_Remove_Disabled()},
        {2, x_ActionImage(), x_Action_Pressed(), x_ActionImage()}, // the action button has no disabled face
    };
    for (const Case& c : cases) {
        auto b = make(c.type);
        EXPECT_EQ(b->normalPicture(), c.normal) << c.type;
        EXPECT_EQ(b->pressedPicture(), c.pressed) << c.type;
        EXPECT_EQ(b->disabledPicture(), c.disabled) << c.type;
    }
}

TEST_F(UtilityButtonTest, SetTypeSwitchesPicturesAndAnUnknownTypeChangesNothing) {
    auto b = make(0);
    b->SetType(1);
    EXPECT_EQ(b->normalPicture(), x_RemoveImage());
    EXPECT_EQ(b->width(), x_RemoveImage()->width());
    b->SetType(7);
    EXPECT_EQ(b->normalPicture(), x_RemoveImage());
    // The unknown number is still stored; only the pictures stay those of type 1.
    EXPECT_EQ(b->Type, 7);
}

TEST_F(UtilityButtonTest, ClickInsideActsOnce) {
    auto b = make(0);
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(b->Pressed);
}

TEST_F(UtilityButtonTest, ReleaseOutsideDoesNotAct) {
    // One point beyond each edge: left, above, right and below.
    const QPoint outside[] = {QPoint(-3, 5), QPoint(5, -2), QPoint(200, 5), QPoint(5, 40)};
    for (QPoint p : outside) {
        auto b = make(1);
        QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(5, 5));
        // The pointer leaves before the release, so the button has seen the move out while
        // pressed.
        move(*b, p, Qt::LeftButton);
        QTest::mouseRelease(b.get(), Qt::LeftButton, {}, p);
        EXPECT_EQ(actions, 0) << p.x() << "," << p.y();
    }
}

TEST_F(UtilityButtonTest, PressedFaceShowsOnlyWhileThePointerIsOver) {
    auto b = make(0);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->currentPicture(), b->pressedPicture());
    move(*b, QPoint(60, 5), Qt::LeftButton);
    EXPECT_FALSE(b->MouseIn);
    EXPECT_EQ(b->currentPicture(), b->normalPicture());
    move(*b, QPoint(4, 4), Qt::LeftButton);
    EXPECT_EQ(b->currentPicture(), b->pressedPicture());
    // What is painted is the face of the state.
    const QImage shot = b->grab().toImage();
    const QImage face = b->pressedPicture()->composed();
    const QPoint c(face.width() / 2, face.height() / 2);
    // Masking with 0xffffff drops the alpha byte, leaving only red, green and blue to compare. The
    // same coordinates are used in both images, so this relies on the face being painted unscaled
    // from the top left corner.
    EXPECT_EQ(QColor(shot.pixel(c)).rgb() & 0xffffff, QColor(face.pixel(c)).rgb() & 0xffffff);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(b->currentPicture(), b->normalPicture());
    EXPECT_EQ(actions, 1);
}

TEST_F(UtilityButtonTest, DisabledButtonShowsItsDisabledFaceAndNeverActs) {
    auto b = make(0);
    b->setEnabled(false);
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(b->currentPicture(), b->disabledPicture());
    // Sets the pressed state by hand, to show that being disabled outranks it when the face is
    // chosen.
    b->Pressed = true;
    b->MouseIn = true;
    EXPECT_EQ(b->currentPicture(), b->disabledPicture());
}

TEST_F(UtilityButtonTest, WithoutItsPicturesTheButtonStillDrawsAndActs) {
    framework::setResourcesFolderForTesting("/nonexistent-folder");
    NamedPictures::releaseAll();
    auto b = make(0);
    EXPECT_EQ(b->normalPicture(), nullptr);
    // make() asks for 19 by 21, so the height of 22 holds even with no picture to measure.
    EXPECT_EQ(b->size(), QSize(19, 22));
    EXPECT_FALSE(b->grab().isNull());
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions, 1);
    framework::setResourcesFolderForTesting(EYK_BIN_DIR "/resources");
    NamedPictures::releaseAll();
}
