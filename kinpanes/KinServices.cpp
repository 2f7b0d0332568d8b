#include "kinpanes/KinServices.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "editors/winAddMedia.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/FileTypes.h"
#include "resources/NamedPictures.h"
#include "widgets/PictureCache.h"
#include "widgets/pictureViewer.h"

namespace KinPanes {

std::function<void(const std::shared_ptr<EtMidill>&)>& newMainPicture() {
    static std::function<void(const std::shared_ptr<EtMidill>&)> f = [](const std::shared_ptr<EtMidill>& item) {
        winAddMedia::runAsMainPicture(item);
    };
    return f;
}

int droppedId(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 10) return 0;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return 0;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v <= 0 || v > 0x7fffffff) return 0;
    return int(v);
}

std::shared_ptr<EtPerson> storedPerson(int id) {
    if (id <= 0) return nullptr;
    EtPersonuListi list(QStringLiteral("select * from person where id = ?"), {id});
    return list.count() >= 1 ? list.get(1) : nullptr;
}

QString picturePath(const QString& path) {
    if (path.isEmpty()) return {};
    const FileTypePtr types[4] = {FileTypes::Gif(), FileTypes::jpeg(), FileTypes::Png(), FileTypes::Tiff()};
    for (const auto& t : types)
        if (t && t->matches(path)) return QFileInfo(path).absoluteFilePath();
    return {};
}

bool storeMainPicture(int personId, const QString& path) {
    if (personId <= 0 || path.isEmpty()) return false;
    QSize own;
    // A small decode is enough to know that the file is a picture and to learn its own size.
    if (!Module1::openPictureForSize(path, 137, 137, &own) || own.width() <= 0 || own.height() <= 0) return false;
    EtMidill item;
    item.setStaerdX(own.width());
    item.setStaerdY(own.height());
    item.setTegund(QStringLiteral("0"));
    item.setPersTengsl(personId);
    item.setSkra(path);
    item.setAdalmynd(1);
    item.save();
    return true;
}

namespace {

// A picture draw whose result is shown only when no later draw was asked for the same viewer.
class LatestDraw : public EtTeiknaACanvas {
public:
    QPointer<pictureViewer> target;
    quint64 serial = 0;
    static constexpr const char* kSerial = "eykKinPictureSerial";

protected:
    void run() override {
        EtTeiknaACanvas::run(); // pviewer is unset: the picture is left in p2
        if (target && target->property(kSerial).toULongLong() == serial) target->setPicture(p2);
    }
};

std::vector<std::unique_ptr<LatestDraw>>& running() {
    static auto* all = new std::vector<std::unique_ptr<LatestDraw>>();
    return *all;
}

quint64 nextSerial(pictureViewer* viewer) {
    static quint64 counter = 0;
    const quint64 serial = ++counter;
    viewer->setProperty(LatestDraw::kSerial, QVariant::fromValue(serial));
    return serial;
}

} // namespace

int runningPictureDraws() { return int(running().size()); }

void clearPicture(pictureViewer* viewer) {
    if (!viewer) return;
    nextSerial(viewer);
    viewer->setPicture(x_noperson());
}

void drawPicture(pictureViewer* viewer, const std::shared_ptr<EtPerson>& person) {
    if (!viewer) return;
    const quint64 serial = nextSerial(viewer);
    auto t = std::make_unique<LatestDraw>();
    t->pers = person;
    t->target = viewer;
    t->serial = serial;
    t->resize = true;
    t->stackSize = 1024 * 1024; // room for the picture decoders
    LatestDraw* raw = t.get();
    raw->onFinished = [raw] {
        QTimer::singleShot(0, [raw] {
            auto& all = running();
            auto it = std::find_if(all.begin(), all.end(), [raw](const auto& x) { return x.get() == raw; });
            if (it != all.end()) all.erase(it);
        });
    };
    running().push_back(std::move(t));
    raw->Run();
}

GridTextDrop::GridTextDrop(QAbstractItemView* grid) : QObject(grid), m_grid(grid) {
    grid->setAcceptDrops(true);
    grid->viewport()->setAcceptDrops(true);
    grid->viewport()->installEventFilter(this);
}

bool GridTextDrop::accepts(const QMimeData* data) {
    return data && (data->hasText() || data->hasFormat(QStringLiteral("text")));
}

bool GridTextDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_grid->viewport()) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (accepts(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QMimeData* data = e->mimeData();
        QString text;
        if (data) {
            text = data->text();
            if (text.isEmpty() && data->hasFormat(QStringLiteral("text")))
                text = QString::fromUtf8(data->data(QStringLiteral("text")));
        }
        e->acceptProposedAction();
        if (DropObject) DropObject(text);
        return true;
    }
    default: return false;
    }
}

} // namespace KinPanes
