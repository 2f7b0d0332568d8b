/*
 * Loads, shows, writes and deletes the media items of a person, held in table `midill`. The list
 * constructor runs a select and turns its rows into items, which `getRow` then renders as a
 * picture cell and a text cell. The type code in `tegund` decides whether `skra` is handled as a
 * file path or as an address. Thumbnails are shared through a cache in `Module1`, keyed by item
 * id: `getRow` fills it and a successful delete clears the entry. Writes and deletes run in a
 * transaction, so that a main picture change or the removal of tags goes together with the item's
 * own row.
 */
#include "model/EtMidill.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

#include "framework/Database.h"
#include "framework/StyleGrid.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "model/EtDB.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace {

// A link that already names its scheme ("https://", "ftp://", "mailto:") is kept as it is.
bool hasScheme(const QString& link) {
    static const QRegularExpression withSlashes(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression opaque(QStringLiteral("^(mailto|news|tel|file|data|urn):"),
                                           QRegularExpression::CaseInsensitiveOption);
    return withSlashes.match(link).hasMatch() || opaque.match(link).hasMatch();
}

} // namespace

void EtMidill::forgetThumbnail(int id) {
    // The key has to be built as in `getRow`, which stores the thumbnail under the id as decimal
    // text.
    if (Module1::cachecontrol) Module1::cachecontrol->remove(QString::number(id));
}

// Compares the exact text, so an empty or unlisted code is not a file kind; `getRow` then shows
// `skra` unchanged and without an icon.
bool EtMidill::isFileKind() const {
    return tegund == QLatin1String("0") || tegund == QLatin1String("1") || tegund == QLatin1String("4");
}

// Takes the code as a number although `tegund` holds it as text, so a caller has to convert it. A
// code without a case gives a null string.
QString EtMidill::getTegundString(int code) {
    switch (code) {
    case 0: return Tungumal::kPicture();
    case 1: return QStringLiteral("Quicktime");
    case 2: return Tungumal::kUrl();
    case 3: return Tungumal::kEmail();
    default: return QString();
    }
}

framework::StyleGridRowPtr EtMidill::getRow(framework::StyleGrid* grid) {
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    auto me = weak_from_this().lock(); // an item not held by a shared pointer travels as a copy
    row->itemData = me ? me : std::make_shared<EtMidill>(*this);
    row->cell(2); // both cells exist before references to them are taken
    auto& first = row->cell(1);
    first.kind = framework::StyleGridCell::PictureCell;
    auto& second = row->cell(2);

    framework::PicturePtr pic;
    if (isFileKind()) {
        const QFileInfo fi(skra);
        // A relative path counts as not found, because it would otherwise be resolved against the
        // program's current directory. The row then shows the message with the stored path below
        // it, and no picture.
        if (skra.isEmpty() || !fi.isAbsolute() || !fi.exists()) {
            second.text = Tungumal::kNotFound() + QLatin1Char('\n') + skra;
            return row;
        }
        second.text = fi.fileName();
        if (tegund == QLatin1String("0")) {
            const QString key = QString::number(id);
            // The file is opened only when the cache has no thumbnail for this id, so drawing the
            // same row again does not decode the picture again.
            pic = Module1::cachedPicture(key);
            if (!pic) {
                // A file that cannot be read as a picture shows its name without a thumbnail, and
                // nothing is cached, so a repaired file is read the next time.
                if (auto opened = framework::Picture::open(skra)) {
                    if (auto thumb = Module1::resizePic(opened->compatible(), 40)) {
                        Module1::cachePicture(key, thumb);
                        pic = thumb;
                    }
                }
            }
        } else if (tegund == QLatin1String("1")) {
            pic = x_quicktime();
        } else {
            pic = x_sound();
        }
    } else {
        // Links and e-mail addresses are not files: they show their address and their kind's icon.
        second.text = skra;
        if (tegund == QLatin1String("2"))
            pic = x_page_world();
        else if (tegund == QLatin1String("3"))
            pic = x_email1();
    }
    // `pic` is still null for an unreadable picture or an unlisted type code; the first cell then
    // stays an empty picture cell.
    if (pic) {
        first.picture = pic;
        first.pictureOffsetX = 5;
        first.pictureOffsetY = 2;
    }
    return row;
}

bool EtMidill::save() {
    if (tegund == QLatin1String("2") && !hasScheme(skra)) skra = QStringLiteral("http://") + skra;
    framework::DatabaseRecord rec;
    rec.setColumn(QStringLiteral("langsum"), QString::number(langsum));
    rec.setColumn(QStringLiteral("maxX"), QString::number(maxX));
    rec.setColumn(QStringLiteral("maxY"), QString::number(maxY));
    rec.setIntegerColumn(QStringLiteral("perstengsl"), persTengsl);
    rec.setColumn(QStringLiteral("skra"), skra);
    rec.setIntegerColumn(QStringLiteral("staerdX"), staerdX);
    rec.setIntegerColumn(QStringLiteral("staerdY"), staerdY);
    rec.setColumn(QStringLiteral("tegund"), tegund);
    rec.setColumn(QStringLiteral("upplysingar"), upplysingar);
    rec.setColumn(QStringLiteral("adalmynd"), QString::number(adalmynd));
    EtDB db;
    EtDB::Transaction tx;
    bool ok = true;
    // Clears the flag on all items of this person first, which keeps at most one main picture. It
    // has to run before `saveRecord`: afterwards it would also clear the flag just written. A
    // failed write rolls the clearing back, so the former main picture keeps its flag.
    if (adalmynd > 0)
        ok = db.setQuery(QStringLiteral("update midill set adalmynd=0 where perstengsl=") +
                         QString::number(persTengsl)) == QLatin1String("0");
    // Stays 0 when the clearing failed, which leads to the rollback and a result of false.
    qint64 saved = 0;
    if (ok) saved = db.saveRecord(QStringLiteral("midill"), id, rec);
    if (saved > 0)
        tx.commit();
    else
        tx.rollback();
    // Only a new item takes over the id, and only when the 64-bit value fits an int.
    if (id == 0 && saved > 0 && saved <= std::numeric_limits<int>::max()) id = int(saved);
    return saved > 0;
}

void EtMidill::eyda() {
    // Id 0 marks an item that has not been saved, so there is no row to delete.
    if (id == 0) return;
    EtDB db;
    EtDB::Transaction tx;
    const QString n = QString::number(id);
    bool ok = db.setQuery(QStringLiteral("delete from midill where id = ") + n) == QLatin1String("0");
    // A database without the tag table skips this step and the delete still succeeds. Where the
    // table exists, a failure here also brings back the `midill` row deleted above.
    if (ok && db.tableExists(QStringLiteral("personinpicture")))
        ok = db.setQuery(QStringLiteral("delete from personinpicture where mediaid=") + n) == QLatin1String("0");
    if (ok)
        ok = !tx.active() || tx.commit();
    else
        tx.rollback();
    // Runs last because a rollback or failed commit leaves the item in place, and its thumbnail is
    // then still valid.
    if (ok) forgetThumbnail(id);
    // The closing "commit" of a delete; inside a caller's transaction the caller commits.
    if (Module1::db && !Module1::db->inTransaction()) Module1::db->execute(QStringLiteral("commit"));
}

// ---------------------------------------------------------------- list

EtMidlalisti::EtMidlalisti(const QString& sql, const QVariantList& params) {
    EtDB db;
    auto rs = db.getQuery(sql, params);
    if (!rs) return;
    auto col = [&](const char* n) { return rs->columnIndex(QLatin1String(n)); };
    // Looked up once for the whole result, by name, so the select may list its columns in any
    // order. A missing column has a negative index and reads as empty text or 0.
    const int cId = col("id"), cLangsum = col("langsum"), cMaxX = col("maxX"), cMaxY = col("maxY"),
              cPers = col("perstengsl"), cSkra = col("skra"), cStX = col("staerdX"), cStY = col("staerdY"),
              cTegund = col("tegund"), cUppl = col("upplysingar"), cAdal = col("adalmynd");
    const int rows = rs->recordCount();
    for (int r = 0; r < rows; ++r) {
        auto text = [&](int c) { return c < 0 ? QString() : rs->cell(r, c); };
        auto number = [&](int c) { return c < 0 ? 0 : framework::Val(rs->cell(r, c)); };
        auto m = std::make_shared<EtMidill>();
        m->setId(number(cId));
        m->setLangsum(number(cLangsum));
        m->setMaxX(number(cMaxX));
        m->setMaxY(number(cMaxY));
        m->setPersTengsl(number(cPers));
        m->setSkra(text(cSkra));
        m->setStaerdX(number(cStX));
        m->setStaerdY(number(cStY));
        m->setTegund(text(cTegund));
        m->setUpplysingar(text(cUppl));
        m->setAdalmynd(number(cAdal));
        // Drops rows without a positive id. A select that leaves out the id column therefore gives
        // an empty list, since each id reads as 0.
        if (m->getId() > 0) add(m);
        framework::yieldToEventLoop();
    }
}

void EtMidlalisti::add(const EtMidillPtr& item) {
    // Null items are left out, which lets `getById` use each entry without a check.
    if (item) m_listi.push_back(item);
}

EtMidillPtr EtMidlalisti::get(int position1) const {
    // Positions start at 1: in a list of three, position 1 is index 0, and 0 or 4 gives null.
    if (position1 < 1 || position1 > count()) return nullptr;
    return m_listi[size_t(position1 - 1)];
}

// Searches in the order of adding; `add` does not refuse duplicate ids, so the earliest one wins.
EtMidillPtr EtMidlalisti::getById(int id) const {
    for (const auto& m : m_listi) {
        if (m->getId() == id) return m;
        framework::yieldToEventLoop();
    }
    return nullptr;
}
