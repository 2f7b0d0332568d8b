#pragma once
#include <QEventLoop>
#include <QSize>
#include <QString>

// The picture size of a movie file, read through the media backend (Qt Multimedia). The backend
// works on a thread of its own, so the caller's event loop keeps running while it reads: windows
// repaint and timers fire. Starting and stopping a player can each take a backend a good part of a
// second, which would otherwise stall the window.
namespace MovieSize {

// How long a read may take in all before it gives up.
inline constexpr int kDefaultTimeoutMs = 4000;

// Whether a media backend is installed at all (the toolkit gives up on the whole program when it
// is asked for a player without one). `read` answers 0 x 0 without one.
bool backendInstalled();

// The width and height of the movie's picture in pixels, from the movie's metadata or else from
// its first frame; 0 x 0 when no backend can read the file (or none is installed) within
// `timeoutMs`. Events are processed meanwhile with `flags`.
QSize read(const QString& path, int timeoutMs = kDefaultTimeoutMs,
           QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

} // namespace MovieSize
