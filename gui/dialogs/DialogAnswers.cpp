/*
 * Holds the one current answerer through which dialogs run other dialogs and ask for files. It
 * starts as the Qt implementation, and set() swaps it for the whole process.
 */
#include "gui/dialogs/DialogAnswers.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace {

class QtAnswers : public DialogAnswers {
public:
    int run(QDialog& dialog) override { return dialog.exec(); }

    QString file(const FileRequest& request) override {
        QFileDialog dialog(request.parent, request.caption);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving keeps Qt's default mode, which also accepts the name of a file that does not
        // exist yet.
        if (!request.save) dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(request.filter);
        if (!request.suffix.isEmpty()) dialog.setDefaultSuffix(request.suffix);
        if (!request.start.isEmpty()) {
            const QFileInfo start(request.start);
            if (start.isDir()) {
                dialog.setDirectory(start.absoluteFilePath());
            } else {
                dialog.setDirectory(start.absolutePath());
                // A pattern ("*.rpl") only names the folder.
                if (!start.fileName().contains('*')) dialog.selectFile(start.fileName());
            }
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
    }
};

QtAnswers qtanswers;
DialogAnswers* answers = &qtanswers;

}  // namespace

DialogAnswers& DialogAnswers::current() {
    return *answers;
}

// The replacement is not owned: whoever sets it must keep it alive until set() is called again,
// with null or another one.
void DialogAnswers::set(DialogAnswers* replacement) {
    answers = replacement != nullptr ? replacement : &qtanswers;
}
