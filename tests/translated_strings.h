#pragma once
// Puts a strings table of the test's own in place of the program's (as a translation would) for
// the life of the object; the lookup goes back to the system language afterwards.
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

#include "framework/Localization.h"

namespace testsupport {

class TranslatedStrings {
public:
    // Each pair is a key ("Tungumal.kView") and its text.
    explicit TranslatedStrings(std::initializer_list<std::pair<const char*, QString>> entries) {
        QString content;
        for (const auto& [key, text] : entries) content += QString::fromLatin1(key) + '=' + text + '\n';
        const QString path = m_dir.path() + QStringLiteral("/test.strings");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(content.toUtf8());
        f.close();
        m_loaded = framework::loadStringsFile(path);
    }
    ~TranslatedStrings() { framework::resetLocalization(); }
    TranslatedStrings(const TranslatedStrings&) = delete;
    TranslatedStrings& operator=(const TranslatedStrings&) = delete;

    bool loaded() const { return m_loaded; }

private:
    QTemporaryDir m_dir;
    bool m_loaded = false;
};

} // namespace testsupport
