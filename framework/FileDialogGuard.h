#pragma once
#include <memory>

class QFileDialog;
class QWidget;

namespace framework {

struct FileDialogRequest;

// Makes a file dialog safe to show beside an open database. A process that opens a file and closes
// it again drops every lock it holds on that file (POSIX record locks), and the desktop's file
// dialogs open the files they list to guess their types from their contents: a dialog showing the
// database's folder would take SQLite's locks away, and commits would then go to a write-ahead log
// that another process may delete. A guarded dialog is the toolkit's own dialog, which names and
// draws files by their extension only and opens none of them.
void guardFileDialog(QFileDialog& dialog);

// The guarded dialog that shows `request`, not shown yet, with `parent` as its parent. The name
// filters are set before the suggested name, so the name stands in the field as suggested.
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent);

} // namespace framework
