#include "model/EtPerson.h"

#include <limits>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/StyleGrid.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtMidill.h"
#include "model/EtPersonuListi.h"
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

EtPersonuListiPtr personById(int id) {
    return std::make_shared<EtPersonuListi>(QStringLiteral("select * from person where id=") + QString::number(id));
}

std::shared_ptr<framework::Dictionary<QVariant>> visitedIds() {
    if (!Module1::tracetafla) Module1::tracetafla = std::make_shared<framework::Dictionary<QVariant>>();
    return Module1::tracetafla;
}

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

QString EtPerson::getFulltNafn() const {
    return fullName(preferenceIs(QStringLiteral("displayNames"), QStringLiteral("firstNameLastName"),
                                 QStringLiteral("firstNameLastName")));
}

QString EtPerson::fullName(bool firstNameFirst) const {
    if (firstNameFirst) return f_nafn + QLatin1Char(' ') + s_nafn;
    if (f_nafn.isEmpty()) return s_nafn;
    if (!s_nafn.isEmpty()) return s_nafn + QStringLiteral(", ") + f_nafn;
    return f_nafn;
}

QString EtPerson::fullDate(int daySlot, int monthSlot, int yearSlot, const QString& infoType) {
    const QLatin1String zero("0");
    QString& day = this->*kTextFields[daySlot];
    QString& month = this->*kTextFields[monthSlot];
    QString& year = this->*kTextFields[yearSlot];
    for (int slot : {daySlot, yearSlot, monthSlot}) {
        QString& part = this->*kTextFields[slot];
        if (part == zero) {
            keepRecordedText(slot);
            part.clear();
        }
    }
    QString text;
    if (!day.isEmpty()) text = day;
    if (auto name = manudir->find(month)) text += QLatin1Char(' ') + *name;
    if (!year.isEmpty()) text += QLatin1Char(' ') + year;
    if (!text.isEmpty()) return text;

    // No date parts: the text of the person's information item of that type, if any.
    EtDB db;
    auto rs = db.getQuery(QStringLiteral("select * from upplysingar where info = ? and persid = ") +
                              QString::number(id) + QStringLiteral(" order by info"),
                          {infoType});
    if (!rs) return text;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        if (rs->fieldInt(QStringLiteral("id")) <= 0) continue;
        QString t = rs->field(QStringLiteral("texti"));
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t;
    }
    return text;
}

QString EtPerson::getFullanFDag() {
    if (id == 0) return QString();
    return fullDate(cFDagur, cFManudur, cFAr, Tungumal::kBirth());
}

QString EtPerson::getFullanDDag() { return fullDate(cDDagur, cDManudur, cDAr, Tungumal::kDayOfDeath()); }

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

void EtPerson::save() {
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
    const qint64 saved = db.saveRecord(QStringLiteral("person"), id, rec);
    if (id == 0 && saved > 0 && saved <= std::numeric_limits<int>::max()) setId(int(saved));
}

// ---------------------------------------------------------------- relations

EtPersonPtr EtPerson::getFadirObj() const {
    if (fadir <= 0) return nullptr;
    return personById(fadir)->get(1);
}

EtPersonPtr EtPerson::getModirObj() const {
    if (modir <= 0) return nullptr;
    return personById(modir)->get(1);
}

EtPersonuListiPtr EtPerson::getAfkvaemi() const {
    // A person never saved has no children; id 0 would match everyone without a recorded parent.
    if (id <= 0) return std::make_shared<EtPersonuListi>();
    const QString n = QString::number(id);
    return std::make_shared<EtPersonuListi>(QStringLiteral("select * from person where fadir=") + n +
                                            QStringLiteral(" or modir=") + n + QStringLiteral(" order by f_ar"));
}

EtPersonuListiPtr EtPerson::getMakar() const {
    if (id <= 0) return nullptr;
    const QString n = QString::number(id);
    EtGiftingaListi marriages(QStringLiteral("select * from giftingar where person = ") + n +
                              QStringLiteral(" or maki = ") + n);
    auto spouses = std::make_shared<EtPersonuListi>();
    for (int i = 1; i <= marriages.count(); ++i) {
        auto g = marriages.get(i);
        if (!g) continue;
        auto first = g->getPerson();
        auto second = g->getMaki();
        if (first) {
            if (first->getId() == id)
                spouses->add(second);
            else
                spouses->add(first);
        }
        framework::yieldToEventLoop();
    }
    return marriages.count() > 0 ? spouses : nullptr;
}

EtPersonuListiPtr EtPerson::getSiblings() {
    if (siblings) return siblings;
    if (fadir == 0 && modir == 0) return nullptr;
    siblings = std::make_shared<EtPersonuListi>();
    std::vector<EtPersonuListiPtr> parentsChildren;
    if (fadir > 0)
        parentsChildren.push_back(std::make_shared<EtPersonuListi>(QStringLiteral("Select * from person where fadir=") +
                                                                   QString::number(fadir) +
                                                                   QStringLiteral(" order by f_ar")));
    if (modir > 0)
        parentsChildren.push_back(std::make_shared<EtPersonuListi>(QStringLiteral("Select * from person where modir=") +
                                                                   QString::number(modir) +
                                                                   QStringLiteral(" order by f_ar")));
    for (const auto& children : parentsChildren) {
        for (int i = 1; i <= children->count(); ++i) {
            auto child = children->get(i);
            if (child->getId() != id && !siblings->getById2(child->getId())) siblings->add(child);
            framework::yieldToEventLoop();
        }
    }
    return siblings;
}

// The walks keep their own stack instead of recursing, so a long or cyclic chain of parent links
// costs memory in proportion to the persons met, never the program's stack. Each popped person is
// expanded before the persons pushed earlier, which gives the order of a depth-first walk: the
// person, the father's line, then the mother's line.
void EtPerson::getForFedur(int /*level*/, const EtPersonuListiPtr& list) {
    if (!list) return;
    auto visited = visitedIds();
    std::vector<EtPersonPtr> stack{self()};
    while (!stack.empty()) {
        EtPersonPtr p = std::move(stack.back());
        stack.pop_back();
        list->add(p);
        const QString key = QString::number(p->getId());
        if (visited->hasKey(key)) continue;
        visited->setValue(key, QStringLiteral("1"));
        auto mother = p->getModirObj();
        auto father = p->getFadirObj();
        if (mother) stack.push_back(mother);
        if (father) stack.push_back(father);
    }
}

void EtPerson::getForFedur(int /*level*/, const std::shared_ptr<framework::ObjectDictionary>& dict,
                           const std::shared_ptr<framework::ObjectDictionary>& collection) {
    auto visited = visitedIds();
    std::vector<EtPersonPtr> stack{self()};
    while (!stack.empty()) {
        EtPersonPtr p = std::move(stack.back());
        stack.pop_back();
        const QString key = QString::number(p->getId());
        if (visited->hasKey(key)) continue;
        visited->setValue(key, QStringLiteral("1"));
        if (dict) dict->setValue(key, p);
        if (collection) collection->setValue(key, p);
        auto mother = p->getModirObj();
        auto father = p->getFadirObj();
        if (mother) stack.push_back(mother);
        if (father) stack.push_back(father);
    }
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
        bool ok = true;
        for (const auto& s : steps) {
            if (!present.value(QLatin1String(s.table))) continue;
            if (db.setQuery(s.sql) != QLatin1String("0")) {
                ok = false;
                break;
            }
        }
        if (ok)
            ok = !tx.active() || tx.commit();
        else
            tx.rollback();
        if (ok)
            for (int m : mediaIds) EtMidill::forgetThumbnail(m);
    }
    // The closing "commit" of a delete; inside a caller's transaction the caller commits.
    if (Module1::db && !Module1::db->inTransaction()) Module1::db->execute(QStringLiteral("commit"));
    return QString();
}

// ---------------------------------------------------------------- main picture

namespace {
EtMidlalistiPtr mainPictureList(int personId) {
    // A person never saved owns nothing; id 0 would match media items that have no owner.
    if (personId <= 0) return std::make_shared<EtMidlalisti>();
    return std::make_shared<EtMidlalisti>(QStringLiteral("select * from midill where perstengsl = ") +
                                          QString::number(personId) + QStringLiteral(" and adalmynd=1"));
}
} // namespace

QString EtPerson::getMainPic() const {
    auto list = mainPictureList(id);
    return list->count() > 0 ? list->get(1)->getSkra() : QString();
}

framework::PicturePtr EtPerson::getMainPicture(bool nothingWhenNone) const {
    auto noperson = x_noperson();
    framework::PicturePtr placeholder = noperson ? noperson->compatible() : nullptr;
    auto list = mainPictureList(id);
    if (list->count() == 0) return nothingWhenNone ? nullptr : placeholder;
    const QString path = list->get(1)->getSkra();
    if (!framework::isExistingAbsoluteFile(path)) return placeholder;
    return framework::Picture::open(path);
}

framework::PicturePtr EtPerson::getMainPictureResized(int /*size*/) const {
    auto list = mainPictureList(id);
    if (list->count() == 0) return Module1::cachedPicture(QStringLiteral("noperson"));
    auto item = list->get(1);
    const QString key = QString::number(item->getId());
    if (auto cached = Module1::cachedPicture(key)) return cached;
    const QString path = item->getSkra();
    // A reduced-scale decode is plenty for a 40-pixel thumbnail and far quicker on large photographs.
    framework::PicturePtr pic =
        framework::isExistingAbsoluteFile(path) ? framework::Picture::openForSize(path, 0, 40) : nullptr;
    if (!pic) return Module1::cachedPicture(QStringLiteral("noperson"));
    auto thumb = Module1::resizePic(pic, 40);
    if (!thumb) return Module1::cachedPicture(QStringLiteral("noperson"));
    Module1::cachePicture(key, thumb);
    return thumb;
}

// ---------------------------------------------------------------- grid rows

namespace {
framework::StyleGridRowPtr newRow(framework::StyleGrid* grid, const framework::ObjectPtr& item) {
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    row->itemData = item;
    return row;
}
bool yearColumn() { return preferenceIs(QStringLiteral("year"), QStringLiteral("true"), QStringLiteral("false")); }
bool birthYearInPeopleGrid() {
    return preferenceIs(QStringLiteral("peoplegrid"), QStringLiteral("fullNameBirthYear"),
                        QStringLiteral("fullNameBirthYear"));
}
} // namespace

framework::StyleGridRowPtr EtPerson::getLeitarRow(framework::StyleGrid* grid) {
    auto row = newRow(grid, self());
    row->cell(1).text = getFulltNafn();
    row->cell(2).text = getFullanFDag();
    row->cell(3).text = f_stadur;
    return row;
}

framework::StyleGridRowPtr EtPerson::getNafnFDagurFStadurRow(framework::StyleGrid* grid) {
    return getNafnFaedingStadurDaudiStadurRow(grid, self());
}

framework::StyleGridRowPtr EtPerson::getNafnFaedingStadurDaudiStadurRow(framework::StyleGrid* grid,
                                                                        const EtPersonPtr& item) {
    auto row = newRow(grid, item);
    row->cell(1).text = getFulltNafn();
    row->cell(2).text = yearColumn() ? getFAr() : getFullanFDag();
    row->cell(3).text = f_stadur;
    return row;
}

framework::StyleGridRowPtr EtPerson::getNafnFDagurFStadurSystkyniRow(framework::StyleGrid* grid, int kind) {
    auto row = getNafnFDagurFStadurRow(grid);
    framework::PicturePtr icon;
    switch (kind) {
    case 0: icon = x_fullsibling(); break;
    case 1: icon = x_mothersibling(); break;
    case 2: icon = x_fathersibling(); break;
    default: break;
    }
    auto& cell = row->cell(4);
    cell.kind = framework::StyleGridCell::PictureCell;
    cell.picture = icon;
    return row;
}

EtPerson::PeopleGridStyle EtPerson::PeopleGridStyle::current() {
    PeopleGridStyle style;
    style.firstNameFirst = preferenceIs(QStringLiteral("displayNames"), QStringLiteral("firstNameLastName"),
                                        QStringLiteral("firstNameLastName"));
    style.birthYear = birthYearInPeopleGrid();
    return style;
}

framework::StyleGridRowPtr EtPerson::getNafnFArCells(framework::StyleGrid* grid) {
    return getNafnFArCells(grid, PeopleGridStyle::current());
}

framework::StyleGridRowPtr EtPerson::getNafnFArCells(framework::StyleGrid* grid, const PeopleGridStyle& style) {
    auto row = newRow(grid, self());
    auto& second = row->cell(2); // both cells made at once
    auto& name = row->cell(1);
    name.text = fullName(style.firstNameFirst);
    name.leftIndent = 5;
    if (style.birthYear) {
        second.text = f_ar;
        second.alignment = 1;
    } else {
        second.text = f_stadur;
    }
    return row;
}

framework::StyleGridRowPtr EtPerson::getNafnFArCells1(framework::StyleGrid* grid) {
    auto row = newRow(grid, self());
    auto& pic = row->cell(1);
    pic.picture = getMainPictureResized(40);
    pic.pictureOffsetX = 5;
    pic.pictureOffsetY = 2;
    row->cell(2).text = QStringLiteral("\n") + getFulltNafn();
    row->cell(3).text = birthYearInPeopleGrid() ? f_ar : f_stadur;
    const int age = aldur();
    row->cell(4).text = age >= 1 ? QString::number(age) : QString();
    return row;
}

framework::StyleGridRowPtr EtPerson::getRow(framework::StyleGrid* grid) {
    auto row = newRow(grid, self());
    row->cell(1).text = getFulltNafn();
    row->cell(2).text = getFullanFDag();
    row->cell(3).text = f_stadur;
    row->cell(4).text = getFullanDDag();
    row->cell(5).text = d_stadur;
    return row;
}

void EtPerson::getOmmurOgAfarRows(framework::StyleGrid* grid) {
    if (!grid) return;
    for (const auto& parent : {getFadirObj(), getModirObj()}) {
        if (!parent) continue;
        for (const auto& gp : {parent->getFadirObj(), parent->getModirObj()})
            if (gp) grid->appendRow(gp->getNafnFaedingStadurDaudiStadurRow(grid, gp));
    }
}

void EtPerson::getBarnaBornGrid(framework::StyleGrid* grid) {
    if (!grid) return;
    auto children = getAfkvaemi();
    if (!children || children->count() == 0) {
        grid->removeAllRows();
        return;
    }
    for (int i = 1; i <= children->count(); ++i) {
        auto grandchildren = children->get(i)->getAfkvaemi();
        for (int j = 1; j <= grandchildren->count(); ++j) {
            auto gc = grandchildren->get(j);
            auto row = newRow(grid, gc);
            row->cell(1).text = gc->getFulltNafn();
            row->cell(2).text = gc->getFAr();
            if (auto f = gc->getFadirObj()) row->cell(3).text = f->getFulltNafn();
            if (auto m = gc->getModirObj()) row->cell(4).text = m->getFulltNafn();
            grid->appendRow(row);
            framework::yieldToEventLoop();
        }
        framework::yieldToEventLoop();
    }
}
