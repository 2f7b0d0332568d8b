#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "framework/Object.h"

// A kind of file the open, save and drop dialogs filter by: a name, the file-name extensions (one
// text, separated by ";"), and the classic Mac type and creator codes, which are kept for reference
// only (files are matched by extension, ignoring letter case).
class FileType : public framework::Object {
public:
    FileType(QString name, QString extensions, QString macType = {}, QString macCreator = {});

    const QString& name() const { return m_name; }
    const QString& extensions() const { return m_extensions; }
    const QString& macType() const { return m_macType; }
    const QString& macCreator() const { return m_macCreator; }

    // The extensions without dots, in lower case, each once ("jpg", "jpeg").
    QStringList extensionList() const;
    // Whether a file name or path ends in one of the extensions (letter case ignored).
    bool matches(const QString& fileName) const;

    // The type's name; registers the type when it is not registered yet.
    QString toString() const;

private:
    QString m_name, m_extensions, m_macType, m_macCreator;
};
using FileTypePtr = std::shared_ptr<FileType>;

// Joining types gives their names separated by ";", in order: a list of types for a dialog filter or
// for what a drop area accepts.
QString operator+(const FileTypePtr& a, const FileTypePtr& b);
QString operator+(const QString& list, const FileTypePtr& t);
QString operator+(const FileTypePtr& t, const QString& list);

// The registry of every type registered during the run.
namespace FileTypeRegistry {
// The registered type of that name (letter case ignored), or nothing.
FileTypePtr find(const QString& name);
// The types named in a ";"-separated list, in order; unknown names are skipped.
QList<FileTypePtr> resolve(const QString& typeList);
// A Qt file-dialog filter for a ";"-separated list of type names: one "name (*.a *.b)" entry per
// type joined by ";;". When the list names several types and `allKinds` is given, an entry of that
// caption listing the patterns of all of them comes first ("Pictures (*.tif *.tiff *.png)"), so the
// dialog opens on every kind it accepts. An empty or unknown list gives "".
QString dialogFilter(const QString& typeList, const QString& allKinds = {});
// Whether the file name matches one of the types of the list.
bool accepts(const QString& typeList, const QString& fileName);
} // namespace FileTypeRegistry

// The first set: database, GEDCOM and media files.
namespace FileTypes {
FileTypePtr LindvarDatabase2();
FileTypePtr jpeg();
FileTypePtr Gif();
FileTypePtr Png();
FileTypePtr Avi();
FileTypePtr Mpeg();
FileTypePtr Gedcom();
FileTypePtr Tiff();
// Builds and registers both sets (this one first, then FileTypes1) when not done yet.
void registerTypes();
// Drops both sets and empties the registry (program end).
void releaseAll();
} // namespace FileTypes

// The second set: pictures without dots in their extensions, text files, the old database type.
namespace FileTypes1 {
FileTypePtr JPEG();
FileTypePtr TIFF();
FileTypePtr PNG();
FileTypePtr GIF();
} // namespace FileTypes1
