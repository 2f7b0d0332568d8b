/*
 * Plays one local movie file in a video area, with a label that takes the video's place when
 * playing fails. setMovie() resets the state and loads a file, the player's signals report trouble
 * to fail(), and fail() sets m_failed, which blocks play() until the next setMovie(). The button
 * text follows the state the player reports, not the clicks.
 */
#include "factpanes/MoviePlayer.h"

#include <QFileInfo>
#include <QLabel>
#include <QMediaPlayer>
#include <QToolButton>
#include <QUrl>
#include <QVideoWidget>

#include "editors/MovieSize.h"

namespace {
constexpr int kControllerHeight = 22;
}

MoviePlayer::MoviePlayer(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    m_video = new QVideoWidget(this);
    m_video->setObjectName(QStringLiteral("video"));
    m_player = new QMediaPlayer(this);
    m_player->setVideoOutput(m_video);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QPalette mp = m_message->palette();
    mp.setColor(QPalette::WindowText, Qt::white);
    m_message->setPalette(mp);
    m_message->hide();
    m_playButton = new QToolButton(this);
    m_playButton->setObjectName(QStringLiteral("playButton"));
    m_playButton->setText(QStringLiteral("\u25B6"));
    m_playButton->setEnabled(false);
    connect(m_playButton, &QToolButton::clicked, this, [this] {
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            pause();
        else
            play();
    });
    // An unplayable file can be reported twice, as an error and as the InvalidMedia status below;
    // both go to fail(), which acts on the first.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e, const QString&) {
        if (e != QMediaPlayer::NoError) fail();
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::InvalidMedia) fail();
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        m_playButton->setText(s == QMediaPlayer::PlayingState ? QStringLiteral("\u2016") : QStringLiteral("\u25B6"));
    });
    layoutParts();
}

// Stopping a playing movie fires playbackStateChanged, whose lambda writes to m_playButton, so it
// is done while the child widgets still exist.
MoviePlayer::~MoviePlayer() { m_player->stop(); }

void MoviePlayer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutParts();
}

void MoviePlayer::layoutParts() {
    // At height 347 the video gets 325 and the button sits at y 326, 20 high. A height under 22,
    // such as the 1 that the media pane parks the player at, would go negative, hence the floor of
    // 0.
    const int h = std::max(0, height() - kControllerHeight);
    m_video->setGeometry(0, 0, width(), h);
    m_message->setGeometry(0, 0, width(), h);
    m_playButton->setGeometry(2, h + 1, 30, kControllerHeight - 2);
}

void MoviePlayer::setMovie(const QString& path) {
    m_player->stop();
    // The path and the cleared flag are set before setSource(), because an error reported during
    // that call reaches fail(), which reads both.
    m_path = path;
    m_failed = false;
    m_message->hide();
    m_video->show();
    m_playButton->setEnabled(!path.isEmpty());
    m_player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    if (!path.isEmpty() && !m_player->isAvailable()) fail();
}

void MoviePlayer::fail() {
    // An empty path means no movie was asked for, so clearing shows no message; the flag keeps
    // failed() to one emission per setMovie().
    if (m_path.isEmpty() || m_failed) return;
    m_failed = true;
    m_video->hide();
    m_message->setText(messageText());
    m_message->show();
    m_message->raise();
    m_playButton->setEnabled(false);
    emit failed();
}

QString MoviePlayer::messageText() const { return QFileInfo(m_path).fileName() + QStringLiteral("\ncannot play"); }

void MoviePlayer::play() {
    if (!m_path.isEmpty() && !m_failed) m_player->play();
}

void MoviePlayer::pause() { m_player->pause(); }

QSize MoviePlayer::movieSize(const QString& path, int timeoutMs) {
    // The pane adds the item for the active person once the size is known: no user input
    // meanwhile, so the active person stays the one the movie was dropped on.
    return MovieSize::read(path, timeoutMs, QEventLoop::ExcludeUserInputEvents);
}
