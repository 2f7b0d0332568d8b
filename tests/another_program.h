#pragma once
// What another program does to a family's file while this one has it open. This process cannot
// open the files SQLite holds (nor should it: closing its own descriptor of one would drop SQLite's
// locks), so a test standing in for another program runs one.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs `program` with `arguments`, `input` on its standard input, and waits for it (generous
// deadline). True when it ended with exit code 0; `output` gets its standard output.
inline bool runAnotherProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
                              const QByteArray& input = {}) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(30000)) return false;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(30000);
        return false;
    }
    if (output) *output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The bytes of `path` as another program reads them; false when it cannot.
inline bool readAsAnotherProgram(const QString& path, QByteArray* bytes) {
    return runAnotherProgram(QStringLiteral("cat"), {QStringLiteral("--"), path}, bytes);
}

inline bool copyAsAnotherProgram(const QString& from, const QString& to) {
    return runAnotherProgram(QStringLiteral("cp"), {QStringLiteral("--"), from, to});
}

// Writes `bytes` over those of `path` from `offset` on, in place.
inline bool writeAsAnotherProgram(const QString& path, qint64 offset, const QByteArray& bytes) {
    return runAnotherProgram(
        QStringLiteral("dd"),
        {QStringLiteral("of=") + path, QStringLiteral("bs=%1").arg(bytes.size()), QStringLiteral("seek=%1").arg(offset),
         QStringLiteral("count=1"), QStringLiteral("oflag=seek_bytes"), QStringLiteral("iflag=fullblock"),
         QStringLiteral("conv=notrunc"), QStringLiteral("status=none")},
        nullptr, bytes);
}

} // namespace testsupport
