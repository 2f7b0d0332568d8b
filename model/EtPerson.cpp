#include "model/EtPerson.h"

#include <limits>
#include <optional>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/StyleGridRow.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtMidill.h"
#include "model/EtPersonuListi.h"
#include "model/DateText.h"
#include "model/MonthNames.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

// EtHeimild and EtInformation are only held through shared pointers here; their destructors are
// reached through the control blocks made where the objects were created.

namespace {

// Slots of the column-value dictionary.
enum TextColumn { cFNafn, cSNafn, cFDagur, cFManudur, cFAr, cDDagur, cDManudur, cDAr, cFStadur, cDStadur, cMemo };
enum IntColumn { cId, cFadir, cModir };
const char* const kTextColumnNames[11] = {"f_nafn",    "s_nafn", "f_dagur",  "f_manudur", "f_ar", "d_dagur",
                                          "d_manudur", "d_ar",   "f_stadur", "d_stadur",  "memo"};
const char* const kIntColumnNames[3] = {"id", "fadir", "modir"};

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString dayWithZero(const QString& d) { return d.size() == 1 ? QStringLiteral("0") + d : d; }

const char* const kChangedElsewhere =
    "Another program has changed this person since it was read, so it was not saved. The person now shows "
    "what the file holds; make your changes again.";
const char* const kDeletedElsewhere = "Another program has deleted this person, so it was not saved again.";
} // namespace

EtPerson::EtPerson() : manudir(MonthNames::shortNames()) {}

EtPerson::~EtPerson() = default;

std::shared_ptr<EtPerson> EtPerson::self() const {
    auto p = std::static_pointer_cast<EtPerson>(const_cast<EtPerson*>(this)->weak_from_this().lock());
    if (p) return p;
    return std::make_shared<EtPerson>(*this); // a person not held by a shared pointer
}

// The text fields in the order of the dictionary's text slots.
QString EtPerson::*const EtPerson::kTextFields[11] = {&EtPerson::f_nafn,    &EtPerson::s_nafn, &EtPerson::f_dagur,
                                                      &EtPerson::f_manudur, &EtPerson::f_ar,   &EtPerson::d_dagur,
                                                      &EtPerson::d_manudur, &EtPerson::d_ar,   &EtPerson::f_stadur,
                                                      &EtPerson::d_stadur,  &EtPerson::memo};

// A text slot holds its own copy only once its field was changed in place after the set (a "0"
// cleared, for instance); until then the recorded value is the field itself, so a loaded person
// keeps one copy of each text.
const QString& EtPerson::recordedText(int slot) const {
    return (m_colOwn & (1u << slot)) ? m_colText.texts[slot] : this->*kTextFields[slot];
}

void EtPerson::recordText(int slot) {
    m_colSet |= quint16(1u << slot);
    if (m_colOwn & (1u << slot)) {
        m_colOwn &= quint16(~(1u << slot));
        m_colText.texts[slot] = QString();
    }
}

void EtPerson::keepRecordedText(int slot) {
    if (!(m_colSet & (1u << slot)) || (m_colOwn & (1u << slot))) return;
    if (!m_colText.texts) m_colText.texts = std::make_unique<QString[]>(11);
    m_colText.texts[slot] = this->*kTextFields[slot];
    m_colOwn |= quint16(1u << slot);
}

framework::Dictionary<QVariant> EtPerson::myDictionary() const {
    framework::Dictionary<QVariant> d;
    for (int i = 0; i < 3; ++i)
        if (m_colSet & (1u << (11 + i))) d.setValue(kIntColumnNames[i], m_colInt[i]);
    for (int i = 0; i < 11; ++i)
        if (m_colSet & (1u << i)) d.setValue(kTextColumnNames[i], recordedText(i));
    return d;
}

// ---------------------------------------------------------------- getters

QString EtPerson::getFAr() {
    if (f_ar == QLatin1String("0")) {
        keepRecordedText(cFAr);
        f_ar.clear();
    }
    return f_ar;
}

QString EtPerson::getDAr() {
    if (d_ar == QLatin1String("0")) {
        keepRecordedText(cDAr);
        d_ar.clear();
    }
    return d_ar;
}

QString EtPerson::getFDagur() const { return dayWithZero(f_dagur); }
QString EtPerson::getDDagur() const { return dayWithZero(d_dagur); }

QString EtPerson::getFulltNafn() const { return fullName(EtPreferences::current().givenNameFirst()); }

QString EtPerson::fullName(bool givenNameFirst) const {
    if (givenNameFirst) return f_nafn + QLatin1Char(' ') + s_nafn;
    if (f_nafn.isEmpty()) return s_nafn;
    if (!s_nafn.isEmpty()) return s_nafn + QStringLiteral(", ") + f_nafn;
    return f_nafn;
}

namespace {

// An information item's text as a date shows it: each line end a blank.
QString informationLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QString EtPerson::fullDate(int daySlot, int monthSlot, int yearSlot, const QString& infoType,
                           const QString* information) {
    const QLatin1String zero("0");
    for (int slot : {daySlot, yearSlot, monthSlot}) {
        QString& part = this->*kTextFields[slot];
        if (part == zero) {
            keepRecordedText(slot);
            part.clear();
        }
    }
    const QString text = DateText::fromTexts(this->*kTextFields[daySlot], this->*kTextFields[monthSlot],
                                             this->*kTextFields[yearSlot], *manudir);
    if (!text.isEmpty()) return text;
    if (information) return informationLine(*information);

    // No date parts: the text of the person's information item of that type, if any.
    EtDB db;
    auto rs = db.getQuery(QStringLiteral("select * from upplysingar where info = ? and persid = ") +
                              QString::number(id) + QStringLiteral(" order by info"),
                          {infoType});
    if (!rs) return text;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        if (rs->fieldInt(QStringLiteral("id")) <= 0) continue;
        return informationLine(rs->field(QStringLiteral("texti")));
    }
    return text;
}

QString EtPerson::getFullanFDag() {
    if (id == 0) return QString();
    return fullDate(cFDagur, cFManudur, cFAr, Tungumal::kBirth());
}

QString EtPerson::getFullanDDag() { return fullDate(cDDagur, cDManudur, cDAr, Tungumal::kDayOfDeath()); }

QString EtPerson::fullBirthDate(const QString& information) {
    if (id == 0) return QString();
    return fullDate(cFDagur, cFManudur, cFAr, Tungumal::kBirth(), &information);
}

QString EtPerson::fullDeathDate(const QString& information) {
    return fullDate(cDDagur, cDManudur, cDAr, Tungumal::kDayOfDeath(), &information);
}

// Whole years from the birth date to `today` (or to the death date of a deceased person). The
// birthday counts on its (month, day), so a person born on 1 March is a year older on every 1 March.
// A missing day or month counts as 0 (the start of the year or month). A death date without a year
// cannot be placed; today is taken instead.
int EtPerson::ageBetween(const QDate& today) const {
    const int by = framework::Val(f_ar), bm = framework::Val(f_manudur), bd = framework::Val(f_dagur);
    int ey = today.year(), em = today.month(), ed = today.day();
    if (latinn()) {
        const int dy = framework::Val(d_ar);
        if (dy > 0) {
            ey = dy;
            em = framework::Val(d_manudur);
            ed = framework::Val(d_dagur);
        }
    }
    int age = ey - by;
    if (em < bm || (em == bm && ed < bd)) --age;
    return age;
}

int EtPerson::currentAge() { return currentAgeOn(QDate::currentDate()); }
int EtPerson::currentAgeOn(const QDate& today) { return ageBetween(today); }

int EtPerson::aldur() const { return aldurOn(QDate::currentDate()); }

int EtPerson::aldurOn(const QDate& today) const {
    if (f_ar.isEmpty() || framework::Val(f_ar) <= 1) return 0;
    int age = ageBetween(today);
    if (!latinn() && age > 110) return 0;
    return age;
}

bool EtPerson::latinn() const {
    return framework::Val(d_dagur) > 0 || framework::Val(d_manudur) > 0 || framework::Val(d_ar) > 0;
}

QString EtPerson::sqldagur(int year, int month, int day) {
    QString t;
    if (year > 0) t = QString::number(year);
    if (month > 0) t += QLatin1Char('-') + QString::number(month);
    if (day > 0) t += QLatin1Char('-') + QString::number(day);
    return t;
}

// ---------------------------------------------------------------- setters

#define ET_TEXT_SETTER(NAME, FIELD, SLOT) \
    void EtPerson::NAME(const QString& v) { \
        FIELD = v; \
        recordText(SLOT); \
    }
ET_TEXT_SETTER(setFNafn, f_nafn, cFNafn)
ET_TEXT_SETTER(setSNafn, s_nafn, cSNafn)
ET_TEXT_SETTER(setFDagur, f_dagur, cFDagur)
ET_TEXT_SETTER(setFManudur, f_manudur, cFManudur)
ET_TEXT_SETTER(setDDagur, d_dagur, cDDagur)
ET_TEXT_SETTER(setDManudur, d_manudur, cDManudur)
ET_TEXT_SETTER(setDAr, d_ar, cDAr)
ET_TEXT_SETTER(setFStadur, f_stadur, cFStadur)
ET_TEXT_SETTER(setDStadur, d_stadur, cDStadur)
ET_TEXT_SETTER(setMemo, memo, cMemo)
#undef ET_TEXT_SETTER

void EtPerson::setFAr(const QString& v) {
    f_ar = (v == QLatin1String("0")) ? QString() : v;
    recordText(cFAr);
}

void EtPerson::setId(int v) {
    id = v;
    m_colInt[cId] = v;
    m_colSet |= quint16(1u << (11 + cId));
}

void EtPerson::setFadir(int v) {
    fadir = v;
    m_colInt[cFadir] = v;
    m_colSet |= quint16(1u << (11 + cFadir));
}

void EtPerson::setModir(int v) {
    modir = v;
    m_colInt[cModir] = v;
    m_colSet |= quint16(1u << (11 + cModir));
}

// ---------------------------------------------------------------- save

void EtPerson::takeStoredRow(const PersonValues& r, quint64 serial, qint64 othersVersion) {
    setId(r.number(PersonValues::Id));
    setFNafn(r.text(PersonValues::FNafn));
    setSNafn(r.text(PersonValues::SNafn));
    setFDagur(r.text(PersonValues::FDagur));
    setFManudur(r.text(PersonValues::FManudur));
    setFAr(r.text(PersonValues::FAr));
    setDDagur(r.text(PersonValues::DDagur));
    setDManudur(r.text(PersonValues::DManudur));
    setDAr(r.text(PersonValues::DAr));
    setModir(r.number(PersonValues::Modir));
    setFadir(r.number(PersonValues::Fadir));
    setFStadur(r.text(PersonValues::FStadur));
    setDStadur(r.text(PersonValues::DStadur));
    setMemo(r.text(PersonValues::Memo));
    setNobilityTitle(r.text(PersonValues::NobilityTitle));
    setNickName(r.text(PersonValues::NickName));
    setMaidenName(r.text(PersonValues::MaidenName));
    suffix = r.text(PersonValues::Suffix);
    setEmailprivate(r.text(PersonValues::EmailPrivate));
    setEmailwork(r.text(PersonValues::EmailWork));
    setPhoneNumber(r.text(PersonValues::PhoneNumber));
    setGsmNumber(r.text(PersonValues::GsmNumber));
    setPagerNumber(r.text(PersonValues::PagerNumber));
    setSex(r.number(PersonValues::Sex));
    m_storedSerial = serial;
    if (serial == 0) return;
    m_storedRow = r;
    m_storedVersion = othersVersion;
}

// The row just written, as the file gives it back: the texts saved (a null one as empty) and the
// numbers.
void EtPerson::rememberWrittenRow(quint64 serial, qint64 othersVersion) {
    const QString* const texts[PersonValues::TextCount] = {
        &f_nafn, &s_nafn,        &f_dagur,    &f_manudur,    &f_ar,           &d_dagur,     &d_manudur,
        &d_ar,   &f_stadur,      &d_stadur,   &memo,         &mNobilitytitle, &mNickname,   &mMaidenname,
        &suffix, &memailprivate, &memailwork, &mphoneNumber, &mgsmNumber,     &mpagerNumber};
    const int numbers[PersonValues::NumberCount] = {id, modir, fadir, msex};
    m_storedRow = PersonValues(id, texts, numbers);
    m_storedSerial = serial;
    m_storedVersion = othersVersion;
}

// Another program's writes show in the file's `others` version. While it is the one the row was
// read at (through the same connection) the row is as read; otherwise the stored row is compared.
class EtPerson::StoredRowGuard : public EtDB::RowGuard {
public:
    explicit StoredRowGuard(const EtPerson& person) : m_person(person) {}
    bool stillAsRead(framework::Database& db, const framework::Database::FileVersions& now) override {
        const EtPerson& p = m_person;
        if (p.id <= 0 || p.m_storedSerial == 0) return true; // nothing known to compare with
        if (p.m_storedSerial == db.connectionSerial() && now.known() && now.others == p.m_storedVersion) return true;
        std::optional<PersonValues::Columns> cols;
        const bool read =
            db.selectEach(QStringLiteral("select * from person where id = ?"), {p.id}, [&](framework::RowReader& row) {
                if (!cols) cols.emplace(row);
                stored.emplace(row, *cols);
            });
        if (!read) { // unknown: not written blindly
            failure = QString::number(db.errorCode()) + QLatin1Char(' ') + db.errorMessage();
            return false;
        }
        return stored && *stored == p.m_storedRow;
    }
    std::optional<PersonValues> stored; // the row as the file holds it, when it was read
    QString failure; // the stored row could not be read

private:
    const EtPerson& m_person;
};

bool EtPerson::save() {
    if (memo == QLatin1String("'")) {
        keepRecordedText(cMemo);
        memo.clear();
    }
    framework::DatabaseRecord rec;
    rec.setColumn(QStringLiteral("f_nafn"), f_nafn);
    rec.setColumn(QStringLiteral("s_nafn"), s_nafn);
    rec.setColumn(QStringLiteral("f_dagur"), f_dagur);
    rec.setColumn(QStringLiteral("f_manudur"), f_manudur);
    rec.setColumn(QStringLiteral("f_ar"), f_ar);
    rec.setColumn(QStringLiteral("d_dagur"), d_dagur);
    rec.setColumn(QStringLiteral("d_manudur"), d_manudur);
    rec.setColumn(QStringLiteral("d_ar"), d_ar);
    rec.setColumn(QStringLiteral("modir"), QString::number(modir));
    rec.setColumn(QStringLiteral("fadir"), QString::number(fadir));
    rec.setColumn(QStringLiteral("f_stadur"), f_stadur);
    rec.setColumn(QStringLiteral("d_stadur"), d_stadur);
    rec.setColumn(QStringLiteral("memo"), memo);
    rec.setColumn(QStringLiteral("nobilitytitle"), mNobilitytitle);
    rec.setColumn(QStringLiteral("nickname"), mNickname);
    rec.setColumn(QStringLiteral("maidenname"), mMaidenname);
    rec.setColumn(QStringLiteral("suffix"), suffix);
    rec.setColumn(QStringLiteral("emailprivate"), memailprivate);
    rec.setColumn(QStringLiteral("emailwork"), memailwork);
    rec.setColumn(QStringLiteral("phonenumber"), mphoneNumber);
    rec.setColumn(QStringLiteral("gsmnumber"), mgsmNumber);
    rec.setColumn(QStringLiteral("pagernumber"), mpagerNumber);
    rec.setColumn(QStringLiteral("sex"), QString::number(msex));
    EtDB db;
    const auto database = Module1::db; // the one the save runs on
    StoredRowGuard guard(*this);
    const qint64 saved = db.saveRecord(QStringLiteral("person"), id, rec, &guard);
    if (saved > 0) {
        if (id == 0 && saved <= std::numeric_limits<int>::max()) setId(int(saved));
        if (database && guard.versions.known())
            rememberWrittenRow(database->connectionSerial(), guard.versions.others);
        else
            m_storedSerial = 0; // the row as written is not known: the next save does not check
        return true;
    }
    if (guard.changed) {
        // Another program changed or deleted the row since it was read: nothing was written.
        if (!guard.failure.isEmpty()) {
            framework::ui().messageBox(guard.failure);
        } else if (guard.stored) {
            takeStoredRow(*guard.stored, database->connectionSerial(), guard.versions.others);
            if (!EtDB::ChangedRowNotice::leaveToNotice()) framework::ui().messageBox(kChangedElsewhere);
        } else {
            framework::ui().messageBox(kDeletedElsewhere);
        }
    }
    return false;
}

QVariant EtPerson::getFromDictionary(const QString& key) {
    for (int i = 0; i < 11; ++i)
        if ((m_colSet & (1u << i)) && sameText(key, QLatin1String(kTextColumnNames[i]))) return recordedText(i);
    for (int i = 0; i < 3; ++i)
        if ((m_colSet & (1u << (11 + i))) && sameText(key, QLatin1String(kIntColumnNames[i]))) return m_colInt[i];
    if (sameText(key, QStringLiteral("fullname"))) return getFulltNafn();
    if (fadir > 0 && sameText(key, QStringLiteral("father"))) {
        auto f = getFadirObj();
        return f ? f->getFulltNafn() : QString();
    }
    if (modir > 0 && sameText(key, QStringLiteral("mother"))) {
        auto m = getModirObj();
        return m ? m->getFulltNafn() : QString();
    }
    if (sameText(key, QStringLiteral("birthday"))) return getFullanFDag();
    if (sameText(key, QStringLiteral("dayofdeath"))) return getFullanDDag();
    return QString();
}

// Deletes the person with everything that refers to it, all or nothing: its marriages, the parent
// links of its children, its media items and the tags in them, the tags of the person in other
// pictures, its residences, information items and sources. A person created later with the same
// id inherits nothing.
QString EtPerson::eyda() {
    QString failure;
    if (id != 0) {
        EtDB db;
        const QString n = QString::number(id);
        struct Step {
            const char* table;
            QString sql;
        };
        const std::vector<Step> steps = {
            {"giftingar",
             QStringLiteral("delete from giftingar where maki = ") + n + QStringLiteral(" or person = ") + n},
            {"person", QStringLiteral("update person set fadir = 0 where fadir = ") + n},
            {"person", QStringLiteral("update person set modir = 0 where modir = ") + n},
            {"personinpicture", QStringLiteral("delete from personinpicture where personid = ") + n},
            {"personinpicture", QStringLiteral("delete from personinpicture where mediaid in "
                                               "(select id from midill where perstengsl = ") +
                                    n + QLatin1Char(')')},
            {"person", QStringLiteral("delete from person where id = ") + n},
            {"midill", QStringLiteral("delete from midill where perstengsl = ") + n},
            {"upplysingar", QStringLiteral("delete from upplysingar where persid=") + n},
            {"heimildir", QStringLiteral("delete from heimildir where persid=") + n},
            {"buseta", QStringLiteral("delete from buseta where persid=") + n},
        };
        QHash<QString, bool> present;
        for (const auto& s : steps) {
            const QString t = QLatin1String(s.table);
            if (!present.contains(t)) present.insert(t, db.tableExists(t));
        }
        // The person's media items, whose cached thumbnails go with them.
        std::vector<int> mediaIds;
        if (present.value(QStringLiteral("midill"))) {
            if (auto rs = db.getQuery(QStringLiteral("select id from midill where perstengsl = ") + n))
                for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                    mediaIds.push_back(EtDB::intField(*rs, QStringLiteral("id")));
        }
        EtDB::Transaction tx;
        const auto database = Module1::db; // the one the transaction is on
        for (const auto& s : steps) {
            if (!present.value(QLatin1String(s.table))) continue;
            const QString result = db.setQuery(s.sql); // shows the message when it fails
            if (result != QLatin1String("0")) {
                failure = result;
                break;
            }
        }
        if (!failure.isNull())
            tx.rollback();
        else if (tx.active() && !tx.commit()) // shows the message when it fails
            failure = database->errorMessage();
        if (failure.isNull()) {
            for (int m : mediaIds) EtMidill::forgetThumbnail(m);
        } else if (failure.isEmpty()) {
            failure = QStringLiteral("not deleted"); // a failure is never the empty text
        }
    }
    // The closing "commit" of a delete; inside a caller's transaction the caller commits.
    if (Module1::db && !Module1::db->inTransaction()) Module1::db->execute(QStringLiteral("commit"));
    return failure;
}
