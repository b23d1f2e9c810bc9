/*
 * Shows texts that the caller puts into public fields: the constructor builds empty widgets, and
 * showEvent() copies the fields into them whenever the dialog is shown.
 */
#include "gui/dialogs/CInformationDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "gui/app/UiText.h"

CInformationDlg::CInformationDlg(QWidget* parent) : CVelmoraDialog(150, uitext("information.caption"), parent) {
    heading_ = new QLabel(this);
    heading_->setObjectName("ctl1063");
    heading_->setTextFormat(Qt::PlainText);
    heading_->setWordWrap(true);
    // Room for two lines is kept, so a heading that wraps once takes no more height than a short
    // one.
    heading_->setMinimumHeight(2 * heading_->fontMetrics().lineSpacing());
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("ctl1062");
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setWhatsThis(uitext("help.information.text"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(text_, 1);
    layout->addWidget(makebuttons(false));
    setMinimumSize(480, 320);
}

void CInformationDlg::showEvent(QShowEvent* event) {
    heading_->setText(qtext(headingtext));
    // Without a heading the caption serves as the accessible name, so neither widget is left
    // unnamed for a screen reader.
    heading_->setAccessibleName(headingtext.empty() ? uitext("information.caption") : qtext(headingtext));
    text_->setPlainText(qtext(bodytext));
    text_->setAccessibleName(headingtext.empty() ? uitext("information.caption") : qtext(headingtext));
    if (!titletext.empty()) setWindowTitle(qtext(titletext));
    CVelmoraDialog::showEvent(event);
}
