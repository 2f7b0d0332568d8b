#pragma once
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QMediaPlayer;
class QToolButton;
class QVideoWidget;

// The movie player of the media pane: a video surface with a play and pause button below it. It
// never starts on its own. When the movie cannot be played (no playback backend, a file it cannot
// read) it shows the file's name and "cannot play" and keeps the movie it was given.
class MoviePlayer : public QWidget {
    Q_OBJECT
public:
    explicit MoviePlayer(QWidget* parent = nullptr);
    ~MoviePlayer() override;

    // The movie file to show (empty: none). Not started.
    void setMovie(const QString& path);
    void clearMovie() { setMovie(QString()); }
    const QString& movie() const { return m_path; }
    // Whether the player has given up on its movie (the message shows).
    bool cannotPlay() const { return m_failed; }
    QString messageText() const;

    void play();
    void pause();

    // The width and height of a movie file's picture, read by a player of its own (waits at most
    // `timeoutMs`, taking no user input meanwhile; the window still repaints); 0 x 0 when unknown.
    static QSize movieSize(const QString& path, int timeoutMs = 3000);

    QMediaPlayer* player() const { return m_player; }

signals:
    void failed();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fail();
    void layoutParts();
    QMediaPlayer* m_player = nullptr;
    QVideoWidget* m_video = nullptr;
    QLabel* m_message = nullptr;
    QToolButton* m_playButton = nullptr;
    QString m_path;
    bool m_failed = false;
};
