#pragma once
#include <QColor>
#include <QDialog>
#include <functional>

class EtPreferences;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The preferences dialog. It edits eight keys of Module1::preferences; the store is written (and the
// preferences file saved) only by OK. Cancel, Escape and every other way out leave the store as it
// was, also after the defaults button.
class winPreferences : public QDialog {
    Q_OBJECT
public:
    explicit winPreferences(QWidget* parent = nullptr);

    // The colour picker used by the four colour fields; replaceable (tests). Returns true when the
    // user confirmed, with the chosen colour in `colour`.
    using ColorPicker = std::function<bool(QColor& colour, const QString& prompt, QWidget* parent)>;
    static ColorPicker& colorPicker();

    QLabel* StaticText1 = nullptr;
    QCheckBox* prefListAllItems = nullptr;
    QPushButton* pbOk = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QRadioButton* rbFullnameAndBirthYear = nullptr;
    QRadioButton* rbfullnameAndBirthPlace = nullptr;
    QCheckBox* prefYear = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* StaticText4 = nullptr;
    QRadioButton* rbFirstNameLastName = nullptr;
    QRadioButton* rbLastnameFirstName = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLineEdit* efBackground = nullptr;
    QLineEdit* efFadir = nullptr; // the father colour field (`ef` edit field, `faðir` father)
    QLineEdit* efMother = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLineEdit* efInformation = nullptr;
    QLabel* StaticText8 = nullptr;
    QToolButton* BevelButton1 = nullptr;
    QPushButton* pbOk1 = nullptr;

    void prefListAllItems_Open();
    void pbOk_Action();
    void rbFullnameAndBirthYear_Open();
    void rbfullnameAndBirthPlace_Open();
    void prefYear_Open();
    void rbFirstNameLastName_Open();
    void rbLastnameFirstName_Open();
    bool efBackground_MouseDown();
    bool efFadir_MouseDown(); // picks the father colour
    bool efMother_MouseDown();
    bool efInformation_MouseDown();
    void BevelButton1_Action();
    void pbOk1_Action();
    void Event_Open();
    // Shows the check-box and colour values of `values` (the store when the window opens, the
    // defaults after the defaults button).
    // `teiknaGlugga`: draw the window (`teikna` draw, `gluggi` window).
    void teiknaGlugga(const EtPreferences& values);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    bool chooseColour(QLineEdit* field);
    static void showColour(QLineEdit* field, const QString& text);
};
