#include "include_rules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace layering {

namespace {

const QString kFrameworkUi = QStringLiteral("framework-ui");

// The folders above the main window: each builds on the main window and what lies below it, and on
// the tree canvas; the panes and windows also open the record editors and the person picker, and
// share the person view's person-drop and picture services. Apart from that they reach one another
// only through the entry points they register.
const QStringList kUpper = {"editors", "personview", "kinpanes", "factpanes",
                            "search",  "treeviewer", "reports",  "imports"};
const QString kEditors = QStringLiteral("editors");
const QString kPersonView = QStringLiteral("personview");

QStringList upperRule() {
    return {"mainwindow", "widgets", "treecanvas", "model", "resources", "framework-ui", "framework"};
}

Rules makeRules() {
    Rules r;
    r.layers = {
        {"framework", {}},
        {kFrameworkUi, {"framework"}},
        {"resources", {"framework"}},
        {"model", {"resources", "framework"}},
        {"widgets", {"model", "resources", "framework-ui", "framework"}},
        {"mainwindow", {"widgets", "model", "resources", "framework-ui", "framework"}},
        {"treecanvas", {"model", "resources", "framework"}},
    };
    for (const QString& folder : kUpper) {
        QStringList uses = upperRule();
        // The panes and windows build on the header's and family pane's services (drops, pictures).
        if (folder != kEditors && folder != kPersonView) uses.prepend(kPersonView);
        if (folder != kEditors) uses.prepend(kEditors);
        r.layers.push_back({folder, uses});
    }
    // A plug-in is built apart from the program: it sees the plug-in interface and the instance
    // data the program's proxies share with it.
    for (const QString& plugin : {QStringLiteral("plugins/jpeg"), QStringLiteral("plugins/objectset")})
        r.layers.push_back({plugin, {"framework/pluginapi.h", "framework/JpegData.h", "framework/PictureLimits.h"}});
    r.frameworkUi = {"framework/StyleGrid", "framework/WidgetUi", "framework/MenuBarWidgets", "framework/FileDialogGuard",
                     "framework/PrintJob"};
    // The program's entry puts it together: it registers the windows of every library built on the
    // main window, so it may use every folder of the program (the plug-ins it only loads).
    QStringList everything = upperRule();
    everything += kUpper;
    r.layers.push_back({"app", everything});
    r.free = {"tests", "bench", "drivers", "scripts", "cmake"};
    return r;
}

const Rule* ruleFor(const std::vector<Rule>& rules, const QString& layer) {
    for (const Rule& r : rules)
        if (r.layer == layer) return &r;
    return nullptr;
}

QString withoutExtension(const QString& file) {
    const int slash = int(file.lastIndexOf(QLatin1Char('/')));
    const int dot = int(file.lastIndexOf(QLatin1Char('.')));
    return dot > slash ? file.left(dot) : file;
}

QString topFolder(const QString& file) {
    const int slash = int(file.indexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : file.left(slash);
}

bool isSingleFile(const QString& entry) { return entry.contains(QLatin1Char('/')) && entry.contains(QLatin1Char('.')); }

bool mayUse(const QStringList& entries, const QString& targetLayer, const QString& targetFile) {
    for (const QString& e : entries)
        if (isSingleFile(e) ? e == targetFile : e == targetLayer) return true;
    return false;
}

} // namespace

const Rules& projectRules() {
    static const Rules r = makeRules();
    return r;
}

QString layerOf(const Rules& rules, const QString& file) {
    const QString top = topFolder(file);
    if (top.isEmpty()) return {};
    if (top == QLatin1String("framework") && rules.frameworkUi.contains(withoutExtension(file))) return kFrameworkUi;
    if (top == QLatin1String("plugins")) {
        const int second = int(file.indexOf(QLatin1Char('/'), top.size() + 1));
        return second < 0 ? top : file.left(second);
    }
    return top;
}

QStringList checkIncludes(const Rules& rules, const std::vector<IncludeLine>& lines, const QSet<QString>& files) {
    QStringList breaches;
    QSet<QString> folders; // the top folders that hold sources and have a rule of their own
    for (const Rule& r : rules.layers) folders.insert(topFolder(r.layer + QLatin1Char('/')));
    for (const IncludeLine& inc : lines) {
        const QString where = inc.file + QLatin1Char(':') + QString::number(inc.line) + QStringLiteral(": ");
        if (rules.free.contains(topFolder(inc.file))) continue;
        const QString layer = layerOf(rules, inc.file);
        const Rule* rule = ruleFor(rules.layers, layer);
        if (!rule) {
            breaches << where + QStringLiteral("folder without a layering rule (%1)").arg(layer);
            continue;
        }
        // Resolved as the compiler does: beside the including file first (quotes only), then from
        // the top of the tree.
        const QString dir = QFileInfo(inc.file).path();
        const QString beside = QDir::cleanPath(dir + QLatin1Char('/') + inc.target);
        QString target;
        if (!inc.angle && files.contains(beside))
            target = beside;
        else if (files.contains(QDir::cleanPath(inc.target)))
            target = QDir::cleanPath(inc.target);
        else if (!inc.target.contains(QLatin1Char('/')) && !inc.angle)
            target = beside; // a bare name found nowhere beside the file: it came from another folder
        else if (folders.contains(topFolder(QDir::cleanPath(inc.target))))
            target = QDir::cleanPath(inc.target);
        else
            continue; // a library's or the system's header

        if (!files.contains(target)) {
            breaches << where + QStringLiteral(
                                    "\"%1\" is not a file beside it; name another folder's header with its folder")
                                    .arg(inc.target);
            continue;
        }
        const QString targetLayer = layerOf(rules, target);
        if (targetLayer == layer || mayUse(rule->mayUse, targetLayer, target)) continue;
        if (const Rule* extra = ruleFor(rules.fileExceptions, inc.file))
            if (mayUse(extra->mayUse, targetLayer, target)) continue;
        breaches << where + QStringLiteral("%1 may not include %2 (layer %3; %1 may use: %4)")
                                .arg(layer, target, targetLayer,
                                     rule->mayUse.isEmpty() ? QStringLiteral("nothing else") : rule->mayUse.join(", "));
    }
    return breaches;
}

QStringList sourceFiles(const QString& root, const Rules& rules) {
    QStringList out;
    const QDir top(root);
    for (const QString& folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.startsWith(QLatin1Char('.')) || folder.startsWith(QLatin1String("build")) ||
            rules.free.contains(folder))
            continue;
        QDirIterator it(top.filePath(folder), {"*.h", "*.c", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << top.relativeFilePath(it.next());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<IncludeLine> readIncludes(const QString& root, const QStringList& files) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^">]+)[">])"));
    std::vector<IncludeLine> out;
    for (const QString& f : files) {
        QFile file(QDir(root).filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        int n = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++n;
            const auto m = re.match(line);
            if (m.hasMatch()) out.push_back({f, n, m.captured(2).trimmed(), m.captured(1) == QLatin1String("<")});
        }
    }
    return out;
}

const QStringList& mainWindowSingletonFolders() {
    static const QStringList folders = {QStringLiteral("mainwindow"), QStringLiteral("app")};
    return folders;
}

QString codeOnly(const QString& text) {
    // Whichever starts first wins: a comment mark inside a string is text, a quote inside a
    // comment is comment. A quote after a digit separates digits (2'000).
    static const QRegularExpression skipped(
        QStringLiteral(R"(/\*.*?\*/|//[^\n]*|"(?:[^"\\\n]|\\.)*"|(?<![0-9])'(?:[^'\\\n]|\\.)*')"),
        QRegularExpression::DotMatchesEverythingOption);
    QString code = text;
    auto it = skipped.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString found = m.captured();
        QString blank(found.size(), QLatin1Char(' '));
        for (qsizetype i = 0; i < found.size(); ++i)
            if (found[i] == QLatin1Char('\n')) blank[i] = QLatin1Char('\n');
        if (found.startsWith(QLatin1Char('"'))) blank.front() = blank.back() = QLatin1Char('"');
        code.replace(m.capturedStart(), m.capturedLength(), blank);
    }
    return code;
}

QList<int> mainWindowSingletonLines(const QString& text) {
    static const QRegularExpression call(QStringLiteral(R"(\bWindow1\s*::\s*(instance|existing)\b)"));
    QList<int> lines;
    const QStringList all = codeOnly(text).split(QLatin1Char('\n'));
    for (int i = 0; i < all.size(); ++i)
        if (call.match(all[i]).hasMatch()) lines << i + 1;
    return lines;
}

QStringList checkMainWindowSingleton(const QString& root, const QStringList& files) {
    QStringList breaches;
    for (const QString& f : files) {
        if (mainWindowSingletonFolders().contains(topFolder(f))) continue;
        QFile file(QDir(root).filePath(f));
        if (!file.open(QIODevice::ReadOnly)) {
            breaches << f + QStringLiteral(": cannot be read");
            continue;
        }
        for (int line : mainWindowSingletonLines(QString::fromUtf8(file.readAll())))
            breaches << f + QLatin1Char(':') + QString::number(line) +
                            QStringLiteral(": calls the main window's singleton; tell the open family file "
                                           "(FamilyFile) or take the window from the caller");
    }
    return breaches;
}

} // namespace layering
