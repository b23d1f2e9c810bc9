#include "gui/dialogs/CStyleNameDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/app/DocumentHost.h"
#include "gui/app/UiText.h"
#include "text/Texts.h"

CStyleNameDlg::CStyleNameDlg(DocumentHost& host, const std::string& name, QWidget* parent)
    : CVelmoraDialog(151, uitext("stylename.caption"), parent), m_strName(name), host_(host) {
    edit_ = new QLineEdit(stylenametext(name), this);
    edit_->setObjectName("ctl1067");
    edit_->setWhatsThis(uitext("help.stylename.name"));
    // A probed name of more than ten characters shows whole, so that the refusal says why.
    if (edit_->text().size() <= maxname) edit_->setMaxLength(maxname);
    auto* row = new QHBoxLayout;
    row->addWidget(makelabel(uitext("stylename.name"), edit_));
    row->addWidget(edit_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(makebuttons());
    setMinimumWidth(300);
}

void CStyleNameDlg::accept() {
    // Left as it was, the name keeps the files' own bytes.
    const std::string name = edit_->text() == stylenametext(m_strName) ? m_strName : stdtext(edit_->text());
    if (name.size() > static_cast<size_t>(maxname)) {
        host_.showmessage(Texts::format("dialog.maxchars", {maxname}));
        edit_->setFocus();
        return;
    }
    m_strName = name;
    CVelmoraDialog::accept();
}
