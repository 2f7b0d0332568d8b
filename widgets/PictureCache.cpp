#include "PictureCache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "ReflectionCanvas.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/TextUtil.h"
#include "pictureViewer.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"

namespace {

constexpr int kPictureWidth = 137; // width of a cached picture made without a canvas
constexpr int kCanvasHeight = 146; // size a narrow canvas grows to
const char* const kNoPerson = "noperson";

// Threads whose run has not ended. Kept on the heap for the whole program: a thread still listed
// when the program ends is not torn down after the event loop is gone.
std::vector<std::unique_ptr<EtTeiknaACanvas>>& runningThreads() {
    static auto* threads = new std::vector<std::unique_ptr<EtTeiknaACanvas>>();
    return *threads;
}

// The first stored row under `key` that decodes, in the order the rows were stored. Rows that do
// not decode are removed.
// Lookups by name use an index, made once per connection (an older file may lack it). A file that
// cannot take it (read-only) is simply read without it.
void ensureNameIndex() {
    static std::weak_ptr<framework::Database> indexed;
    framework::DatabasePtr db = Module1::db;
    if (!db || indexed.lock() == db) return;
    indexed = db;
    db->execute(QStringLiteral("create index if not exists pictures_name on pictures (name)"));
}

framework::PicturePtr readCache(const QString& key) {
    EtDB db;
    ensureNameIndex();
    framework::RecordSetPtr rs =
        db.getQuery(QStringLiteral("select id, picture from pictures where name = ? order by id"), {key});
    if (!rs) return nullptr;
    framework::JpegImporter importer;
    std::vector<qint64> broken;
    framework::PicturePtr found;
    for (rs->moveFirst(); !rs->eof() && !found; rs->moveNext()) {
        const QByteArray jpeg = framework::decodeQuotedPrintable(rs->field(QStringLiteral("picture")).toLatin1());
        found = jpeg.isEmpty() ? nullptr : importer.OpenFromString(jpeg);
        if (!found && importer.isAvailable()) broken.push_back(rs->fieldInt(QStringLiteral("id")));
    }
    // A file open read-only keeps its rows: the cache is a convenience, not worth a message.
    if (!Module1::db->isReadOnly())
        for (qint64 id : broken) db.setQuery(QStringLiteral("delete from pictures where id = ?"), {id});
    return found;
}

// A whole number of pixels, at least 1.
int pixels(double v) { return std::max(1, framework::toInt32Saturating(v)); }

} // namespace

namespace Module1 {

framework::PicturePtr getPictureFromDatabase(const QString& name) { return readCache(name); }

void teiknaACanvas(std::shared_ptr<EtPerson> person, ReflectionCanvas* canvas, framework::PicturePtr picture,
                   bool resize, pictureViewer* viewer) {
    auto t = std::make_unique<EtTeiknaACanvas>();
    t->pers = std::move(person);
    t->c = canvas;
    t->p = std::move(picture);
    t->pviewer = viewer;
    t->resize = resize;
    t->stackSize = 1024 * 1024; // room for the picture decoders
    EtTeiknaACanvas* raw = t.get();
    // The thread is freed once its run has ended (after the thread machinery is done with it).
    raw->onFinished = [raw] {
        QTimer::singleShot(0, [raw] {
            auto& all = runningThreads();
            auto it = std::find_if(all.begin(), all.end(), [raw](const auto& x) { return x.get() == raw; });
            if (it != all.end()) all.erase(it);
        });
    };
    runningThreads().push_back(std::move(t));
    raw->Run();
}

int runningDrawingThreads() { return int(runningThreads().size()); }

framework::PicturePtr openPictureForSize(const QString& path, int width, int height, QSize* originalSize) {
    if (!QFileInfo(path).isFile()) // missing, a folder, or no path at all
        return nullptr;
    return framework::Picture::openForSize(path, width, height, originalSize);
}

framework::PicturePtr thumbnailFromFile(const QString& path, int height) {
    if (height < 1) return nullptr;
    QSize full;
    {
        QImageReader probe(path);
        full = probe.size();
    }
    if (!full.isValid() || full.height() <= 0) return nullptr;
    const int width = pixels(double(full.width()) * height / full.height());
    framework::PicturePtr src = openPictureForSize(path, width, height);
    return src ? src->scaled(width, height) : nullptr;
}

} // namespace Module1

void EtTeiknaACanvas::run() {
    if (!pers) pers = std::make_shared<EtPerson>();
    if (c && c->width() < kPictureWidth) c->resize(kPictureWidth, kCanvasHeight);

    // A person never saved owns no media items (a stray item with no owner is not theirs).
    const QString mainPic = pers->getId() > 0 ? pers->getMainPic() : QString();
    const QString key = mainPic.isEmpty() ? QString::fromLatin1(kNoPerson) : mainPic;

    p2 = readCache(key);
    if (!p2) {
        // Miss: the main picture file, or the no-person picture. A file that is missing or cannot be
        // read shows the no-person picture but is not cached, so it is found once it is back.
        bool cacheable = !(Module1::db && Module1::db->isReadOnly()); // nothing is stored in such a file
        QSize own; // the picture's own size (a JPEG may be decoded at a reduced scale)
        p = nullptr;
        if (framework::isExistingAbsoluteFile(mainPic)) {
            const QSize full = QImageReader(mainPic).size();
            int wantW = kPictureWidth, wantH = kPictureWidth;
            if (full.isValid() && full.width() > 0 && full.height() > 0) {
                const double f = c && full.height() >= full.width() ? double(c->height()) / full.height()
                                                                    : double(kPictureWidth) / full.width();
                wantW = pixels(full.width() * f);
                wantH = pixels(full.height() * f);
            }
            p = Module1::openPictureForSize(mainPic, wantW, wantH);
            if (p)
                own = full.isValid() ? full : p->image().size();
            else
                cacheable = false;
        } else if (!mainPic.isEmpty()) {
            cacheable = false; // a stored path that names no file
        }
        if (p) {
            p = p->compatible();
        } else {
            framework::PicturePtr np = x_noperson();
            p = np ? np->compatible() : nullptr;
            if (p) own = p->image().size();
        }
        if (p && own.width() > 0 && own.height() > 0) {
            // Landscape pictures are made 137 wide; others as high as the canvas. Without a canvas
            // every picture is made 137 wide.
            hlutfall = c && own.height() >= own.width() ? double(c->height()) / own.height()
                                                        : double(kPictureWidth) / own.width();
            nyttx = pixels(own.width() * hlutfall);
            nytty = pixels(own.height() * hlutfall);
            p2 = p->scaled(nyttx, nytty);
            if (p2 && cacheable) {
                framework::JpegExporter exporter;
                const QByteArray jpeg = exporter.SaveToString(p2->compatible());
                // No data from the encoder (or no encoder): nothing is stored.
                if (!jpeg.isEmpty()) {
                    framework::DatabaseRecord rec;
                    rec.setColumn(QStringLiteral("name"), key);
                    rec.setColumn(QStringLiteral("picture"),
                                  QString::fromLatin1(framework::encodeQuotedPrintable(jpeg)));
                    EtDB db;
                    db.insertRecord(QStringLiteral("pictures"), rec);
                }
            }
        }
    }

    if (c) {
        c->setBackdrop(p2);
        c->update();
    }
    if (pviewer) pviewer->setPicture(p2);
}
