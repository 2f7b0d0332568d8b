// The progress wheel: a ring of spokes that turns only while it is shown.
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets/ProgressWheel.h"

TEST(ProgressWheel, TurnsOnlyWhileShownAndDrawsARingOfSpokes) {
    QWidget window;
    window.resize(120, 100);
    window.setStyleSheet("background: white");
    auto* wheel = new ProgressWheel(&window);
    wheel->setGeometry(40, 30, 43, 39);
    wheel->hide();
    window.show();
    EXPECT_FALSE(wheel->spinning());
    EXPECT_TRUE(wheel->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(wheel->focusPolicy(), Qt::NoFocus);

    wheel->show();
    EXPECT_TRUE(wheel->spinning());
    const int first = wheel->step();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wheel->step() != first; }, 10000)) << "the dark end runs round";

    // A ring, not a block: the middle and the corners show what lies beneath; the spokes come in
    // several shades, and a step changes the picture.
    const QImage a = window.grab(wheel->geometry()).toImage();
    const QColor under = window.grab(QRect(0, 0, 1, 1)).toImage().pixelColor(0, 0);
    EXPECT_EQ(a.pixelColor(a.width() / 2, a.height() / 2), under);
    EXPECT_EQ(a.pixelColor(0, 0), under);
    QSet<QRgb> shades;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) shades.insert(a.pixel(x, y));
    EXPECT_GT(shades.size(), 8);
    wheel->advance();
    EXPECT_NE(window.grab(wheel->geometry()).toImage(), a);

    wheel->hide();
    EXPECT_FALSE(wheel->spinning());
    const int stopped = wheel->step();
    QTest::qWait(ProgressWheel::kStepMs * 2);
    EXPECT_EQ(wheel->step(), stopped);
}
