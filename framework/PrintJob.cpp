#include "framework/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {
namespace {

// Whether a PDF file is complete: its last line is the end-of-file marker. A disk that filled up
// while the printer wrote it leaves a file cut short.
bool wholePdf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16) return false;
    f.seek(f.size() - std::min<qint64>(f.size(), 32));
    return f.readAll().trimmed().endsWith("%%EOF");
}

// A new, empty file beside `target` for the PDF being printed, named ".NAME.PID-N.part": created
// with the permissions a new file gets, or those of the file it will replace. "" when none can be
// made there.
QString reservePartialFile(const QString& target) {
    const QFileInfo info(target);
    struct stat existing {};
    const bool exists = ::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &existing) == 0;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2-%3.part").arg(info.fileName()).arg(qint64(::getpid())).arg(counter++));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return QString();
        }
        if (exists && S_ISREG(existing.st_mode)) (void)::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return path;
    }
    return QString();
}

} // namespace

PrintJob::PrintJob(QPrinter& printer) : m_printer(printer) {}

PrintJob::~PrintJob() {
    if (m_running) abandon();
}

bool PrintJob::begin() {
    if (m_printer.outputFormat() == QPrinter::PdfFormat) m_target = m_printer.outputFileName();
    if (!m_target.isEmpty()) {
        m_partial = reservePartialFile(m_target);
        if (m_partial.isEmpty()) {
            m_target.clear();
            return false;
        }
        m_printer.setOutputFileName(m_partial);
    }
    if (!m_painter.begin(&m_printer)) {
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
    if (m_target.isEmpty()) return ended && m_printer.printerState() != QPrinter::Error;
    const QByteArray partial = QFile::encodeName(m_partial);
    // rename() puts the file in place of whatever entry has the name.
    const bool placed =
        ended && wholePdf(m_partial) && ::rename(partial.constData(), QFile::encodeName(m_target).constData()) == 0;
    if (placed) m_partial.clear(); // it has the chosen name now
    restoreTarget();
    return placed;
}

void PrintJob::abandon() {
    if (!m_running) return;
    m_running = false;
    m_printer.abort();
    m_painter.end();
    restoreTarget();
}

void PrintJob::restoreTarget() {
    if (m_target.isEmpty()) return;
    m_printer.setOutputFileName(m_target);
    if (!m_partial.isEmpty()) QFile::remove(m_partial);
    m_target.clear();
    m_partial.clear();
}

} // namespace framework
