#include "winUm.h"

#include <QLabel>
#include <QPushButton>

#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace {

QLabel* makeText(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h,
                 Qt::Alignment align, int pointSize) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    label->setAlignment(align | Qt::AlignVCenter);
    // Sizes are those of the layout, in pixels.
    QFont f = label->font();
    f.setPixelSize(pointSize > 0 ? pointSize : 13);
    label->setFont(f);
    return label;
}

} // namespace

winUm::winUm(QWidget* parent) : QDialog(parent) {
    setObjectName("winUm");
    setWindowTitle(Tungumal::kNameOfSoftware());
    // A box window that can be resized, minimised and maximised, from 64 by 64 up.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    resize(528, 385);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    StaticText2 = makeText(this, "StaticText2", Tungumal::kEykVersion(), 98, 203, 144, 20, Qt::AlignHCenter, 12);
    StaticText4 = makeText(this, "StaticText4", Tungumal::kCopyright(), 67, 224, 207, 20, Qt::AlignHCenter, 12);

    PushButton1 = new QPushButton(Tungumal::kOk(), this);
    PushButton1->setObjectName("PushButton1");
    PushButton1->setGeometry(217, 345, 95, 20);
    {
        QFont f = PushButton1->font();
        f.setPixelSize(12);
        PushButton1->setFont(f);
    }
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName("Canvas1");
    Canvas1->setGeometry(98, 14, 144, 181);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture takes no input, yet is drawn as it is: a disabled label would wash it out, so the
    // label stays enabled and lets the mouse through to the window.
    Canvas1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    if (auto pic = x_LindvarStartup()) Canvas1->setPixmap(QPixmap::fromImage(pic->composed()));

    StaticText1 = makeText(this, "StaticText1", "Family history at home", 98, 246, 138, 20, Qt::AlignHCenter, 12);
    StaticText5 =
        makeText(this, "StaticText5", "Your data stays on your computer", 64, 268, 207, 20, Qt::AlignHCenter, 12);
    StaticText6 = makeText(this, "StaticText6", "Made with", 283, 29, 186, 20, Qt::AlignLeft, 0);

    static const char* const credits[9] = {
        "Qt",          "SQLite",           "libjpeg",
        "GoogleTest",  "Google Benchmark", "CMake",
        "Translators", "Testers",          "Families who shared trees",
    };
    const int tops[9] = {61, 91, 121, 151, 181, 211, 241, 271, 302};
    for (int i = 0; i < 9; ++i) {
        QLabel* l = makeText(this, QString("StaticText%1").arg(7 + i), QString::fromUtf8(credits[i]), 283, tops[i],
                             i == 0 ? 100 : 153, 20, Qt::AlignLeft, 0);
        QFont f = l->font();
        f.setPixelSize(11);
        l->setFont(f);
        creditLines[i] = l;
    }

    // Tab order: version, rights, OK (the labels take no focus; only the button does).
    PushButton1->setFocus();
}

void winUm::PushButton1_Action() { accept(); }
