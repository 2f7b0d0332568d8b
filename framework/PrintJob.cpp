/*
 * Runs one print on a QPrinter and makes a PDF appear under its chosen name only when complete.
 * begin() points the printer at a reserved file beside the target and starts the painter; finish()
 * ends it, checks the file and renames it into place, while abandon() drops the job. A nonempty
 * m_target means that the printer's file name is diverted, and restoreTarget() undoes this on each
 * way out. Output that is not a PDF with a file name goes straight to the printer.
 */
#include "framework/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/Localization.h"

namespace framework {
namespace {

// Whether a PDF file is complete: its last line is the end-of-file marker. A disk that filled up
// while the printer wrote it leaves a file cut short.
bool wholePdf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16) return false;
    // Only the last 32 bytes are read, or the whole of a shorter file; trimming allows for a line
    // end after the marker.
    f.seek(f.size() - std::min<qint64>(f.size(), 32));
    return f.readAll().trimmed().endsWith("%%EOF");
}

// A new, empty file beside `target` for the PDF being printed, named ".NAME.PID-N.part": created
// with the permissions a new file gets, or those of the file it will replace. "" when none can be
// made there, with errno telling why.
QString reservePartialFile(const QString& target) {
    const QFileInfo info(target);
    struct stat existing {};
    const bool exists = ::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &existing) == 0;
    static unsigned counter = 0;
    errno = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2-%3.part").arg(info.fileName()).arg(qint64(::getpid())).arg(counter++));
        // O_EXCL makes the open fail if the name is taken, so no existing file is ever reused; the
        // next counter value is tried instead.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return QString();
        }
        // fchmod is not subject to the umask, so a target with mode 0640 is replaced by a file
        // with exactly 0640.
        if (exists && S_ISREG(existing.st_mode)) (void)::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return path;
    }
    return QString();
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString nativePath(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

} // namespace

PrintJob::PrintJob(QPrinter& printer) : m_printer(printer) {}

PrintJob::~PrintJob() {
    // A job that was begun but never finished counts as abandoned, and its partial file is
    // removed.
    if (m_running) abandon();
}

bool PrintJob::begin() {
    m_failure.clear();
    if (m_printer.outputFormat() == QPrinter::PdfFormat) m_target = m_printer.outputFileName();
    if (!m_target.isEmpty()) {
        m_partial = reservePartialFile(m_target);
        if (m_partial.isEmpty()) {
            // Saved first, because the calls that build the message may change errno.
            const int error = errno;
            m_failure = localizedString(QStringLiteral("PrintJob.kFolderTakesNoNewFile"),
                                        QStringLiteral("The folder \"%1\" cannot take a new file (%2). A PDF is made "
                                                       "under a name of its own beside the chosen one and takes that "
                                                       "name only once it is complete, so its folder must take a new "
                                                       "file. Nothing was changed."))
                            .arg(nativePath(QFileInfo(m_target).absolutePath()), errnoText(error));
            // Cleared directly: the printer still has its own file name, so there is nothing to
            // restore.
            m_target.clear();
            return false;
        }
        m_printer.setOutputFileName(m_partial);
    }
    if (!m_painter.begin(&m_printer)) {
        // Removes the reserved file and gives the printer its name back.
        restoreTarget();
        return false;
    }
    m_running = true;
    return true;
}

bool PrintJob::finish() {
    if (!m_running) return false;
    m_running = false;
    const bool ended = m_painter.end();
    // Without a diverted file there is nothing to check or move, and the printer's state decides.
    if (m_target.isEmpty()) return ended && m_printer.printerState() != QPrinter::Error;
    const QByteArray partial = QFile::encodeName(m_partial);
    const bool whole = ended && wholePdf(m_partial);
    // rename() puts the file in place of whatever entry has the name.
    const bool placed = whole && ::rename(partial.constData(), QFile::encodeName(m_target).constData()) == 0;
    // Meaningful only if rename() failed, and read before later calls can change it.
    const int error = errno;
    if (placed) {
        // Leaves restoreTarget() no partial file to remove.
        m_partial.clear(); // it has the chosen name now
    } else if (!whole) {
        m_failure = localizedString(QStringLiteral("PrintJob.kIncomplete"),
                                    QStringLiteral("The PDF file could not be written whole (the disk may be full). "
                                                   "\"%1\" was left as it was."))
                        .arg(nativePath(m_target));
    } else {
        m_failure = localizedString(QStringLiteral("PrintJob.kNotPlaced"),
                                    QStringLiteral("The finished PDF file could not take the name \"%1\" (%2). "
                                                   "Nothing was changed."))
                        .arg(nativePath(m_target), errnoText(error));
    }
    restoreTarget();
    return placed;
}

// Adds the recorded reason on a second line, if there is one.
QString PrintJob::failureText(const QString& failed) const {
    return m_failure.isEmpty() ? failed : failed + QLatin1Char('\n') + m_failure;
}

void PrintJob::abandon() {
    if (!m_running) return;
    m_running = false;
    // Aborted before the painter ends, so that ending it does not complete the job.
    m_printer.abort();
    m_painter.end();
    restoreTarget();
}

void PrintJob::restoreTarget() {
    // Makes a repeated call harmless, since the target is cleared below.
    if (m_target.isEmpty()) return;
    m_printer.setOutputFileName(m_target);
    if (!m_partial.isEmpty()) QFile::remove(m_partial);
    m_target.clear();
    m_partial.clear();
}

} // namespace framework
