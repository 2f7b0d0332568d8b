#pragma once
// The dependency order of the source folders, checked on the #include lines of the sources.
//
// Each source file belongs to a layer: its top folder ("model"), a plug-in's own folder
// ("plugins/jpeg"), or "framework-ui" for the files of framework/ that build on Qt Widgets. A file
// may include files of its own layer and of the layers (or single files) its layer's rule names.
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace layering {

// One quoted (or angle-bracket) include: the including file relative to the top of the tree,
// its line number and the text between the quotes.
struct IncludeLine {
    QString file;
    int line = 0;
    QString target;
    bool angle = false;
};

struct Rule {
    QString layer;
    QStringList mayUse; // layers, or single files (a path with a folder and a file name)
};

struct Rules {
    std::vector<Rule> layers;
    // Files of framework/ that need Qt Widgets (the controls' library), without extension.
    QStringList frameworkUi;
    // Single files with more rights than their layer: file -> extra layers or files it may use.
    std::vector<Rule> fileExceptions;
    // Top folders that may include anything and are not checked.
    QStringList free;
};

// The project's rules.
const Rules& projectRules();

// The layer of a file (a path relative to the top of the tree), or an empty text when the file
// lies in no source folder the rules know.
QString layerOf(const Rules& rules, const QString& file);

// The breaches among the include lines, one message each ("file:line: ..."). `files` is every
// source file of the tree (relative paths), so that a name without folder is resolved beside the
// including file as the compiler does. A file in a folder with no rule is a breach too.
QStringList checkIncludes(const Rules& rules, const std::vector<IncludeLine>& lines, const QSet<QString>& files);

// Every .h, .c and .cpp file under the top folder (relative paths, in order), skipping the build
// folders, hidden folders and the free folders.
QStringList sourceFiles(const QString& root, const Rules& rules);
// The include lines of those files.
std::vector<IncludeLine> readIncludes(const QString& root, const QStringList& files);

// A source text with its comments and the contents of its string and character literals made
// blanks (a string keeps its quotes), line breaks kept: what is left is code, on the same lines.
QString codeOnly(const QString& text);

// The main window's singleton (Window1::instance(), Window1::existing()) is called only by the main
// window's own folder and the program's entry: the panes, editors and windows tell the open family
// file what changed and take the parent of their dialogs from their caller.
const QStringList& mainWindowSingletonFolders();
// The lines (from 1) of a source text that name the singleton's accessors outside comments.
QList<int> mainWindowSingletonLines(const QString& text);
// The breaches among `files` (relative paths under `root`), one message each ("file:line: ...").
QStringList checkMainWindowSingleton(const QString& root, const QStringList& files);

} // namespace layering
