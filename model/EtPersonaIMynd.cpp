#include "EtPersonaIMynd.h"

#include <QColor>
#include <QFileInfo>
#include <vector>

#include "framework/Database.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "model/EtDB.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

std::shared_ptr<EtPerson> EtPersonaIMynd::getPerson() const {
    EtPersonuListi list("select * from person where id=" + QString::number(mPersonId));
    return list.count() < 1 ? nullptr : list.get(1);
}

std::shared_ptr<EtMidill> EtPersonaIMynd::getPicture() const {
    EtMidlalisti list("select * from midill where id=" + QString::number(mmediaId));
    return list.count() < 1 ? nullptr : list.get(1);
}

framework::StyleGridRowPtr EtPersonaIMynd::getRow(framework::StyleGridRowSink* grid) {
    if (grid) grid->setColumnCellFactoryID(1, 1);
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    auto media = getPicture();
    row->itemData = media;

    framework::PicturePtr icon;
    const QString kind = media ? media->getTegund() : QString();
    if (kind == QLatin1String("0"))
        icon = x_palette();
    else if (kind == QLatin1String("1"))
        icon = x_quicktime();
    else if (kind == QLatin1String("2"))
        icon = x_page_world();
    else if (kind == QLatin1String("3"))
        icon = x_email1();
    auto& c1 = row->cell(1);
    if (icon) {
        c1.kind = framework::StyleGridCell::PictureCell;
        c1.picture = icon;
        c1.pictureOffsetX = 5;
        c1.pictureOffsetY = 2;
    }

    // A tag whose media row has gone shows as "not found" too, without item data.
    const QString path = media ? media->getSkra() : QString();
    const QFileInfo file(path);
    row->cell(2).text = (path.isEmpty() || !file.exists()) ? Tungumal::kNotFound() : file.fileName();

    const QColor cyan(138, 255, 255);
    row->cell(1).backColor = cyan;
    row->cell(2).backColor = cyan;
    return row;
}

bool EtPersonaIMynd::save() {
    if (mPersonId == 0) return true;
    framework::DatabaseRecord rec;
    rec.setIntegerColumn("personId", mPersonId);
    rec.setIntegerColumn("mediaid", mmediaId);
    EtDB db;
    const qint64 saved = db.saveRecord("personinpicture", mid, rec);
    if (mid <= 0 && saved > 0) mid = int(saved);
    return saved > 0;
}

EtPersonaIMyndListi::EtPersonaIMyndListi() : listi(std::make_shared<framework::ObjectDictionary>()) {}

EtPersonaIMyndListi::EtPersonaIMyndListi(const QString& sql, const QVariantList& params) : EtPersonaIMyndListi() {
    EtDB db;
    auto rs = db.getQuery(sql, params);
    if (!rs) return;
    EtDB::requireColumns(*rs, {"id", "mediaid", "personid"});
    for (rs->moveFirst(); !rs->eof();) {
        auto t = std::make_shared<EtPersonaIMynd>();
        t->setId(EtDB::intField(*rs, "id"));
        t->setMediaId(EtDB::intField(*rs, "mediaid"));
        t->setPersonId(EtDB::intField(*rs, "personid"));
        if (t->id() > 0) add(t);
        rs->moveNext();
        framework::yieldToEventLoop();
    }
}

void EtPersonaIMyndListi::add(const EtPersonaIMyndPtr& tag) {
    listi->setValue(QString::number(listi->count() + 1), tag);
}

bool EtPersonaIMynd::removeTags(int mediaId, int personId) {
    EtDB db;
    return db.setQuery(QStringLiteral("delete from personinpicture where mediaid = ? and personid = ?"),
                       {mediaId, personId}) == QLatin1String("0");
}

EtPersonaIMyndPtr EtPersonaIMyndListi::get(int position) const {
    return std::dynamic_pointer_cast<EtPersonaIMynd>(listi->lookup(QString::number(position)));
}

bool EtPersonaIMyndListi::saveList(int mediaId) {
    EtDB db;
    // The media item's tags are replaced as a whole: either the new set is stored or, when the
    // work is cut short, the old set stays. The work stops at its first failed step, which has
    // told the user already.
    EtDB::Transaction tx;
    bool ok =
        db.setQuery("delete from personinpicture where mediaid=" + QString::number(mediaId)) == QLatin1String("0");
    std::vector<EtPersonaIMyndPtr> added; // tags that get their ids from this save
    for (int i = 1; ok && i <= count(); ++i) {
        auto tag = get(i);
        if (!tag) continue;
        if (tag->id() <= 0) added.push_back(tag);
        tag->setMediaId(mediaId);
        ok = tag->save();
        framework::yieldToEventLoop();
    }
    if (ok)
        ok = !tx.active() || tx.commit();
    else
        tx.rollback();
    // Undone as a whole: the new tags' rows are gone, so their ids (which later rows may get) are
    // no longer theirs.
    if (!ok)
        for (const auto& tag : added) tag->setId(0);
    return ok;
}
