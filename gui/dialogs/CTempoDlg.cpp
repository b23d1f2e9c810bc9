/*
 * Offers a tempo in a combo box and keeps it as the list index, which is the tempo minus mintempo.
 * settempo() moves the field and the list together, while a choice made in the list reaches the
 * field, and so tempo(), only through accept().
 */
#include "gui/dialogs/CTempoDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/UiText.h"
#include "text/TextFormat.h"

CTempoDlg::CTempoDlg(QWidget* parent) : CVelmoraDialog(149, uitext("tempo.caption"), parent) {
    list_ = new QComboBox(this);
    list_->setObjectName("ctl1059");
    list_->setWhatsThis(uitext("help.tempo.list"));
    for (int tempo = mintempo; tempo <= maxtempo; ++tempo) list_->addItem(qtext(formattext("%3d", {tempo})));
    list_->setCurrentIndex(m_nTempoIndex);
    auto* row = new QHBoxLayout;
    row->addWidget(makelabel(uitext("tempo.label"), list_));
    row->addWidget(list_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(makebuttons());
}

void CTempoDlg::settempo(int tempo) {
    // Clamped before the subtraction, so the index always exists in the list: 250 becomes 240 and
    // index 200, 30 becomes 40 and index 0.
    m_nTempoIndex = std::clamp(tempo, mintempo, maxtempo) - mintempo;
    list_->setCurrentIndex(m_nTempoIndex);
}

int CTempoDlg::tempo() const {
    return m_nTempoIndex + mintempo;
}

void CTempoDlg::accept() {
    // An index of -1, no selection, becomes 0, the lowest tempo.
    m_nTempoIndex = std::max(list_->currentIndex(), 0);
    CVelmoraDialog::accept();
}
