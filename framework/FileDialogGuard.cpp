#include "FileDialogGuard.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

#include "framework/UiServices.h"

namespace framework {

namespace {

// Icons and type names from the name alone: the standard folder and file icons, and "Folder" or
// the extension's "XYZ File".
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        return QFileIconProvider::icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }
};

} // namespace

void guardFileDialog(QFileDialog& dialog) {
    static NameOnlyIconProvider provider;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(&provider);
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, request.title);
    guardFileDialog(*dialog);
    switch (request.mode) {
    case FileDialogRequest::Mode::Open:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::Mode::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        break;
    case FileDialogRequest::Mode::Folder:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.acceptLabel.isEmpty()) dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.fileNameLabel.isEmpty()) dialog->setLabelText(QFileDialog::FileName, request.fileNameLabel);
    if (!request.folder.isEmpty()) dialog->setDirectory(request.folder);
    // The filter first: choosing a filter puts its first extension on the name in the field (".jpg"
    // for JPEG) unless the name is selected after it.
    if (!request.nameFilter.isEmpty()) dialog->setNameFilter(request.nameFilter);
    dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.suggestedName.isEmpty()) dialog->selectFile(request.suggestedName);
    if (!request.toolTip.isEmpty()) dialog->setToolTip(request.toolTip);
    return dialog;
}

} // namespace framework
