#pragma once
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;

// The search box: a rounded field with a magnifier (optionally opening a scope menu), grey
// descriptive text while it is empty and unfocused, and a cancel button that empties it. The
// owner searches on TextChanged: raised when the user accepts the text (Return or Enter) and, with
// useLiveSearch, on every change the user makes. Texts the user leaves the field with are kept as
// recent searches.
class ifkSearchField : public QWidget {
    Q_OBJECT
public:
    explicit ifkSearchField(QWidget* parent = nullptr);

    static QString kDefaultSearchCaption();
    static QString kDefaultSearchHelpTag();

    // The field's text. Setting it raises no event.
    QString Text() const;
    void setText(const QString& text);

    // The recent searches, oldest first, followed by the current text (also when it is empty or
    // already listed).
    QStringList RecentSearches() const;
    // Replaces the recent searches with the given list object (shared, not copied).
    void setRecentSearches(std::shared_ptr<QStringList> list);

    // Re-places the text field inside the control and keeps its visibility and state in step.
    void Update();
    void setVisible(bool visible) override;

    // The scope menu's first checked item, or nothing; the setter checks the given item and
    // unchecks every other one.
    QAction* SelectedMenuItem() const;
    void setSelectedMenuItem(QAction* item);

    bool SearchIcon() const { return mSearchIcon; }
    void setSearchIcon(bool on);
    QString DescriptiveText() const { return mDescriptiveText; }
    void setDescriptiveText(const QString& text);
    // The scope menu popped up by a click on the magnifier (the control does not own it).
    QMenu* Menu() const { return mMenu; }
    void setMenu(QMenu* menu);
    bool useLiveSearch() const { return museLiveSearch; }
    void setUseLiveSearch(bool on) { museLiveSearch = on; }

    // Whether the cancel button shows.
    bool CancelButton() const { return mCancelButton; }
    bool hasKeyboardFocus() const { return IhaveFocus; }
    // The text field the user types into.
    QLineEdit* editField() const { return MyEditField; }

signals:
    void TextChanged();
    void GotFocus();
    // First thing on a mouse press in the control (control coordinates); setting *handled to true
    // tells the control that the owner has dealt with it.
    void MouseDown(int x, int y, bool* handled);
    void Open();
    // The cancel button was clicked; setting *handled to true leaves the text alone.
    void CancelClicked(bool* handled);
    void LostFocus();
    void MenuAction(QAction* item);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setCancelButton(bool on);
    void editTextEdited(const QString& text);
    void editGotFocus();
    void editLostFocus();
    bool inCancelRegion(int x) const;
    // A press at (x, y) in control coordinates: true when the control has dealt with it.
    bool handlePress(int x, int y, Qt::MouseButton button);

    QLineEdit* MyEditField = nullptr;
    std::shared_ptr<QStringList> IntRecentSearches = std::make_shared<QStringList>();
    QString mDescriptiveText;
    bool IhaveFocus = false;
    bool mCancelButton = false;
    bool mSearchIcon = true;
    QMenu* mMenu = nullptr;
    bool museLiveSearch = false;
    bool m_opened = false;
};
