/*
 * Asks for a new channel for each MIDI channel, with one list for each. The lists start with every
 * channel mapped to itself, and accept copies them into m_nTarget, which the caller reads after
 * OK.
 */
#include "gui/dialogs/CRenumberDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/app/DocumentHost.h"
#include "gui/app/UiText.h"
#include "text/TextIds.h"
#include "text/Texts.h"

CRenumberDlg::CRenumberDlg(DocumentHost& host, QWidget* parent)
    : CVelmoraDialog(145, uitext("renumber.caption"), parent), host_(host) {
    const QStringList labels = uitextlist("renumber.labels");
    const QStringList items = uitextlist("renumber.items");
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    for (int c = 0; c < channels; ++c) {
        m_nTarget[static_cast<size_t>(c)] = c;
        QComboBox* list = makecombo(firstlist + c, items, uitext("help.renumber.list"));
        list->setCurrentIndex(c);
        lists_[static_cast<size_t>(c)] = list;
        // Two columns of eight.
        const int row = c % 8;
        // Each half takes a label and a list column, with column 2 left free between them. Channel
        // index 10 lands in row 2, its label in column 3 and its list in column 4.
        const int column = c / 8 * 3;
        grid->addWidget(makelabel(labels.value(c), list), row, column);
        grid->addWidget(list, row, column + 1);
    }
    // A gap between the two columns.
    grid->setColumnMinimumWidth(2, 16);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(makebuttons());
}

void CRenumberDlg::accept() {
    for (int c = 0; c < channels; ++c)
        m_nTarget[static_cast<size_t>(c)] = std::max(lists_[static_cast<size_t>(c)]->currentIndex(), 0);
    // "Umnummerieren der MIDI Kanäle starten?"
    if (!host_.confirm(Texts::text(TextId::confirmrenumber))) return;
    CVelmoraDialog::accept();
}
