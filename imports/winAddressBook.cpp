/*
 * Lists the contacts of a vCard file in a grid and stores the selected ones as persons. init()
 * drives it: loadFile() parses the file and fills the rows, exec() shows the window, and
 * importSelected() follows only after OK. Between those steps the rows are the only store: each
 * carries its unsaved person in itemData, and the parsed contacts are dropped. m_loaded is set
 * once the rows are in, so a file loaded beforehand skips the file dialog.
 */
#include "imports/winAddressBook.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "framework/StyleGridRow.h"
#include "framework/Thread.h"
#include "framework/Localization.h"
#include "framework/UiServices.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"

namespace {
// Empty parts are left out before joining, so "Anna" and "" give "Anna" without a trailing blank,
// and two empty parts give an empty text.
QString joined(const QStringList& parts) {
    QStringList present;
    for (const QString& p : parts)
        if (!p.isEmpty()) present << p;
    return present.join(QLatin1Char(' '));
}
} // namespace

winAddressBook::winAddressBook(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tungumal::kAddressBook());
    setFixedSize(679, 417);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);

    sgAddressBook = new CGridSort(this);
    sgAddressBook->setGeometry(20, 14, 639, 351);
    sgAddressBook->setColumnCount(3);
    // Headings count from 1 and match cell(1) to cell(3) in sgAddressBook_ControlCreated(); the
    // two must change together.
    sgAddressBook->setHeading(1, Tungumal::kFirstName());
    sgAddressBook->setHeading(2, Tungumal::kLastName());
    sgAddressBook->setHeading(3, Tungumal::kMemo());
    sgAddressBook->setDefaultRowHeight(16);
    sgAddressBook->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgAddressBook->setSelectionMode(QAbstractItemView::ExtendedSelection);

    pbCancel = new QPushButton(Tungumal::kCancel(), this);
    pbCancel->setGeometry(477, 377, 85, 20);
    // A button in a dialog is auto-default unless told otherwise, and Enter would then press
    // Cancel while it has the focus.
    pbCancel->setAutoDefault(false);
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    pbOk = new QPushButton(Tungumal::kOk(), this);
    pbOk->setGeometry(574, 377, 85, 20);
    pbOk->setDefault(true);
    connect(pbOk, &QPushButton::clicked, this, [this] { pbOk_Action(); });
}

std::shared_ptr<EtPerson> winAddressBook::personOf(const VCard::Contact& c) {
    auto person = std::make_shared<EtPerson>();
    person->setFNafn(joined({c.firstName, c.middleName}));
    person->setSNafn(c.lastName);
    // Home page first, then the note, on separate lines. A contact with only a note gets no blank
    // line before it.
    QStringList memo;
    if (!c.homePage.isEmpty()) memo << c.homePage;
    if (!c.note.isEmpty()) memo << c.note;
    person->setMemo(memo.join(QLatin1Char('\n')));
    return person;
}

namespace {

QString unreadableText(const QString& name) {
    return framework::localizedString(QStringLiteral("winAddressBook.kUnreadable"),
                                      QStringLiteral("The file \"%1\" could not be read."))
        .arg(name);
}

} // namespace

bool winAddressBook::loadFile(const QString& path) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        framework::ui().messageBox(unreadableText(name));
        return false;
    }
    const std::vector<VCard::Contact> contacts = VCard::parse(file.readAll());
    // readAll() returns what it got even when reading breaks off, so the error is asked for
    // afterwards. Testing it before the empty case reports a failed read as unreadable, not as a
    // file without cards.
    if (file.error() != QFileDevice::NoError) {
        framework::ui().messageBox(unreadableText(name));
        return false;
    }
    if (contacts.empty()) {
        framework::ui().messageBox(framework::localizedString(QStringLiteral("winAddressBook.kNoCards"),
                                                              QStringLiteral("The file \"%1\" holds no address "
                                                                             "cards (vCard) to import."))
                                       .arg(name));
        return false;
    }
    sgAddressBook_ControlCreated(contacts);
    m_loaded = true;
    return true;
}

void winAddressBook::sgAddressBook_ControlCreated(const std::vector<VCard::Contact>& contacts) {
    // Drawing stays locked until all rows have been appended in one call; an early return before
    // the unlock would leave the grid locked.
    sgAddressBook->setLockDrawing(true);
    std::vector<framework::StyleGridRowPtr> rows;
    for (const auto& c : contacts) {
        auto row = std::make_shared<framework::StyleGridRow>(sgAddressBook);
        row->cell(1).text = joined({c.firstName, c.middleName});
        row->cell(2).text = c.lastName;
        // Shows the note alone, while the memo of the person in this row also holds the home page.
        row->cell(3).text = c.note;
        row->itemData = personOf(c);
        rows.push_back(row);
    }
    sgAddressBook->appendRows(std::move(rows));
    sgAddressBook->setLockDrawing(false);
}

void winAddressBook::init() {
    if (!m_loaded) {
        framework::FileDialogRequest request;
        request.title = Tungumal::kAddressBook();
        request.nameFilter = QStringLiteral("vCard (*.vcf *.vcard)");
        const QString path = framework::ui().chooseFile(request);
        // A cancelled file dialog or a file that does not load ends here without the window being
        // shown; loadFile() has already told the user why.
        if (path.isEmpty() || !loadFile(path)) return;
    }
    if (exec() == QDialog::Accepted) importSelected();
}

void winAddressBook::pbOk_Action() { accept(); }

void winAddressBook::pbCancel_Action() { reject(); }

int winAddressBook::importSelected() {
    const std::vector<int> selected = sgAddressBook->selectedRows();
    // With no row selected, Module1 keeps the people list it had.
    if (selected.empty()) return 0;
    auto list = std::make_shared<EtPersonuListi>();
    {
        EtDB connect; // the open database, for the transaction
        // Declared after the connection, so it is destroyed before it. Both are gone when this
        // block ends, before the list is handed to Module1.
        EtDB::Transaction tx;
        for (int row0 : selected) {
            auto row = sgAddressBook->row(row0);
            auto person = row ? std::dynamic_pointer_cast<EtPerson>(row->itemData) : nullptr;
            // Skips a row without a person, and a person that already has an id, so importing the
            // same rows again does not insert anyone twice.
            if (!person || person->getId() != 0) continue;
            person->save();
            // The id of its own insert; a person whose insert failed keeps 0 and is left out.
            if (person->getId() > 0) list->add(person);
        }
        tx.commit();
    }
    Module1::setPersonulisti(list);
    return list->count();
}
