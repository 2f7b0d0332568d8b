/*
 * Treats an editor's form as a list of texts and guards a group of writes. FormState reads the
 * fields in a fixed order and compares them with what they showed when last filled, which is how
 * it knows what the user changed. Attempt runs writes inside one transaction, skips the rest after
 * a failure, and undoes everything unless commit succeeds.
 */
#include "editors/EditorSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWidget>

#include "framework/UiServices.h"
#include "resources/Tungumal.h"

namespace EditorSave {

FormState::FormState(QWidget* form) : m_form(form) {}

void FormState::add(std::function<QString()> read, std::function<void(const QString&)> show) {
    m_own.push_back({std::move(read), std::move(show)});
    // Dropping the built list makes the next values() build it again with the new field in it.
    m_fields.clear();
}

void FormState::filled() { m_shown = values(); }

// The list is built on the first call and then kept, so index i means the same field before and
// after a fill. Widgets created later are not found, and the stored functions hold plain pointers
// to the widgets.
QStringList FormState::values() {
    if (m_fields.empty()) {
        for (QWidget* w : m_form->findChildren<QWidget*>()) {
            if (auto* line = qobject_cast<QLineEdit*>(w)) {
                if (qobject_cast<QComboBox*>(line->parentWidget())) continue; // a list's own text: the list's
                m_fields.push_back({[line] { return line->text(); }, [line](const QString& t) { line->setText(t); }});
            } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
                m_fields.push_back(
                    {[text] { return text->toPlainText(); }, [text](const QString& t) { text->setPlainText(t); }});
            } else if (auto* list = qobject_cast<QComboBox*>(w)) {
                // A list the user may type into holds its text; any other its row.
                m_fields.push_back({[list] {
                                        // Row 2 reads as "2" and an empty choice as "-1", which
                                        // setCurrentIndex takes back as no choice.
                                        return list->isEditable() ? list->currentText()
                                                                  : QString::number(list->currentIndex());
                                    },
                                    [list](const QString& t) {
                                        if (!list->isEditable()) {
                                            list->setCurrentIndex(t.toInt());
                                            return;
                                        }
                                        const int row = list->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
                                        if (row >= 0)
                                            list->setCurrentIndex(row);
                                        else
                                            list->setEditText(t);
                                    }});
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                auto* box = static_cast<QAbstractButton*>(w);
                m_fields.push_back({[box] { return QString::number(box->isChecked()); },
                                    [box](const QString& t) { box->setChecked(t == QLatin1String("1")); }});
            }
        }
        m_fields.insert(m_fields.end(), m_own.begin(), m_own.end());
    }
    QStringList now;
    for (const Field& f : m_fields) now << f.read();
    return now;
}

void FormState::showChangedRow(const std::function<void()>& fill) {
    const QStringList typed = values();
    fill();
    // Read before the user's texts go back, so m_shown holds the file's values and the kept
    // changes still count as changes if the next save is refused too.
    const QStringList file = values();
    // A form never marked filled keeps all that was typed.
    const bool known = m_shown.size() == typed.size();
    // With "A" shown at first, "A" still in the field and "B" in the file, "B" stays; had the user
    // typed "C", "C" is put back over "B".
    for (qsizetype i = 0; i < typed.size(); ++i)
        if (!known || typed[i] != m_shown[i]) m_fields[size_t(i)].show(typed[i]);
    m_shown = file;
    tellChangedRow();
}

void tellChangedRow() { framework::ui().messageBox(Tungumal::kChangedByAnotherProgram()); }

Attempt::Attempt() = default;

Attempt::~Attempt() {
    if (!m_done) fail();
}

bool Attempt::write(const std::function<bool()>& step) {
    if (m_failed) return false;
    if (!step()) m_failed = true;
    return !m_failed;
}

void Attempt::onFailure(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

bool Attempt::commit() {
    // A second call repeats the first result without touching the transaction.
    if (m_done) return !m_failed;
    if (m_failed || (m_tx.active() && !m_tx.commit())) { // a failed commit has told the user
        fail();
        return false;
    }
    m_done = true;
    m_undo.clear();
    return true;
}

void Attempt::fail() {
    m_failed = true;
    // Set here so that the destructor does not run the undo steps a second time after a failed
    // commit.
    m_done = true;
    m_tx.rollback();
    // The steps run newest first, after the rollback: registered as 1, 2, 3 they run as 3, 2, 1.
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) (*it)();
    m_undo.clear();
}

} // namespace EditorSave
