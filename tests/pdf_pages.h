#pragma once
// The number of pages of a PDF file the program printed, -1 when the file is missing or no PDF.
#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

inline int pdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString pdf = QString::fromLatin1(f.readAll());
    if (!pdf.startsWith("%PDF")) return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(pdf.count(page));
}

} // namespace testsupport
