#include "editors/MovieSize.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace MovieSize {
namespace {

// How often the waiting caller looks for the answer.
constexpr int kPollMs = 10;
// How long the program, when it ends, waits for readers still shutting their players down.
constexpr int kShutdownWaitMs = 3000;

// The answer a reader hands from its thread to the caller.
struct Answer {
    QMutex mutex;
    bool ready = false;
    QSize size{0, 0};

    void give(QSize s) {
        QMutexLocker lock(&mutex);
        if (ready) return;
        ready = true;
        size = s;
    }
    bool take(QSize& out) {
        QMutexLocker lock(&mutex);
        if (ready) out = size;
        return ready;
    }
};

// A player without sound or screen, on the reader's thread: it loads the movie and takes the size
// from the movie's metadata, or else plays it until the first frame arrives. Freed when its
// thread ends.
class Probe : public QObject {
public:
    Probe(const QString& path, int timeoutMs, std::shared_ptr<Answer> answer)
        : m_path(path), m_timeoutMs(timeoutMs), m_answer(std::move(answer)) {}

    void start() {
        QTimer::singleShot(m_timeoutMs, this, [this] { finish(QSize(0, 0)); });
        m_player = new QMediaPlayer(this);
        if (!m_player->isAvailable()) {
            finish(QSize(0, 0));
            return;
        }
        m_sink = new QVideoSink(this);
        m_player->setVideoSink(m_sink);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            switch (status) {
            case QMediaPlayer::InvalidMedia:
            case QMediaPlayer::EndOfMedia: finish(QSize(0, 0)); break;
            case QMediaPlayer::LoadedMedia:
                takeMetaData();
                if (!m_done) m_player->play(); // the first frame tells the size
                break;
            default: break;
            }
        });
        connect(m_player, &QMediaPlayer::metaDataChanged, this, [this] { takeMetaData(); });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
            if (error != QMediaPlayer::NoError) finish(QSize(0, 0));
        });
        connect(m_sink, &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame& frame) { takeSize(frame.size()); });
        m_player->setSource(QUrl::fromLocalFile(m_path));
    }

private:
    void takeSize(QSize size) {
        if (size.width() > 0 && size.height() > 0) finish(size);
    }
    void takeMetaData() {
        takeSize(m_player->metaData().value(QMediaMetaData::Resolution).toSize());
        for (const QMediaMetaData& track : m_player->videoTracks()) {
            if (m_done) break;
            takeSize(track.value(QMediaMetaData::Resolution).toSize());
        }
    }
    void finish(QSize size) {
        if (m_done) return;
        m_done = true;
        m_answer->give(size);
        // Stopping and freeing the player happens in this thread's event loop, never inside a
        // signal of the player, and before the thread ends: whoever frees the thread object waits
        // for a thread that is still ending.
        QMetaObject::invokeMethod(
            this,
            [this] {
                delete m_player;
                m_player = nullptr;
                thread()->quit();
            },
            Qt::QueuedConnection);
    }

    QString m_path;
    int m_timeoutMs;
    std::shared_ptr<Answer> m_answer;
    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_sink = nullptr;
    bool m_done = false;
};

// The readers' threads that may still be shutting their players down.
QList<QPointer<QThread>>& readers() {
    static QList<QPointer<QThread>> list;
    return list;
}

void waitForReaders() {
    const QDeadlineTimer deadline(kShutdownWaitMs);
    for (const QPointer<QThread>& t : std::as_const(readers()))
        if (t) t->wait(deadline);
    readers().clear();
}

} // namespace

bool backendInstalled() {
    static const bool installed = [] {
        // The backend named by QT_MEDIA_BACKEND, else any: the plug-ins of the "multimedia" kind.
        const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
        for (const QString& folder : QCoreApplication::libraryPaths())
            for (const QString& file : QDir(folder + QStringLiteral("/multimedia")).entryList(QDir::Files))
                if (wanted.isEmpty() || file.contains(wanted)) return true;
        return false;
    }();
    return installed;
}

QSize read(const QString& path, int timeoutMs, QEventLoop::ProcessEventsFlags flags) {
    if (path.isEmpty() || !QFileInfo(path).isFile() || !QCoreApplication::instance() || !backendInstalled())
        return QSize(0, 0);
    static const bool registered = [] {
        qAddPostRoutine(waitForReaders);
        return true;
    }();
    (void)registered;

    auto answer = std::make_shared<Answer>();
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("MovieSize"));
    auto* probe = new Probe(path, timeoutMs, answer);
    probe->moveToThread(thread);
    QObject::connect(thread, &QThread::started, probe, [probe] { probe->start(); });
    QObject::connect(thread, &QThread::finished, probe, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    readers().removeAll(QPointer<QThread>());
    readers().append(thread);
    thread->start();

    // Wait with the event loop running, looking for the answer every few milliseconds. The loop
    // runs at least once, so what the caller posted before the read is handled during it.
    QSize size(0, 0);
    const QDeadlineTimer deadline(timeoutMs + 500);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (answer->take(size) || deadline.hasExpired()) loop.quit();
    });
    poll.start(kPollMs);
    loop.exec(flags);
    answer->take(size);
    return size;
}

} // namespace MovieSize
