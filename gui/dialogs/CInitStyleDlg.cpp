/*
 * Edits one path as plain text, either typed or picked in a file dialog that writes into the same
 * field. The caller hands the path in and reads it back with path(); nothing is stored here.
 */
#include "gui/dialogs/CInitStyleDlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/FileFilter.h"
#include "gui/app/UiText.h"
#include "text/TextIds.h"

CInitStyleDlg::CInitStyleDlg(const std::string& path, QWidget* parent)
    : CVelmoraDialog(140, uitext("initstyle.caption"), parent) {
    edit_ = new QLineEdit(qtext(path), this);
    edit_->setObjectName("ctl1012");
    edit_->setWhatsThis(uitext("help.initstyle.filename"));
    browse_ = new QPushButton(uitext("initstyle.browse"), this);
    browse_->setObjectName("ctl1009");
    browse_->setAccessibleName(plaintext(uitext("initstyle.browse")));
    browse_->setWhatsThis(uitext("help.initstyle.browse"));
    // Push buttons in a dialog are auto-default in Qt, so Return in the field could otherwise open
    // the file dialog.
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, &CInitStyleDlg::browse);

    auto* row = new QHBoxLayout;
    row->addWidget(makelabel(uitext("initstyle.filename"), edit_));
    row->addWidget(edit_, 1);
    row->addWidget(browse_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(makebuttons());
    setMinimumWidth(520);
}

std::string CInitStyleDlg::path() const {
    return stdtext(edit_->text());
}

void CInitStyleDlg::browse() {
    QFileDialog dialog(this, plaintext(uitext("initstyle.caption")));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(qtfilter(uitext(TextId::stylefilter)));
    dialog.setDefaultSuffix("sty");
    // The file dialog starts in the folder of the present path, a relative one being resolved
    // against the working directory. An empty field leaves the choice of folder to Qt.
    const QFileInfo current(edit_->text());
    if (!edit_->text().isEmpty()) dialog.setDirectory(current.absolutePath());
    // A cancelled dialog leaves the field as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit_->setText(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath());
}
