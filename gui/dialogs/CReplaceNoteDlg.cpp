/*
 * Lets the user choose an old and a new channel and note in four combo boxes whose index is the
 * stored number itself. Both constructors have the fields filled, from the defaults or from an
 * entry, before build() presets the boxes from them. The way back is accept(), which copies the
 * boxes into the fields; entry() reads the fields, so a choice shows there only after OK.
 */
#include "gui/dialogs/CReplaceNoteDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/UiText.h"
#include "gui/dialogs/NoteNames.h"

CReplaceNoteDlg::CReplaceNoteDlg(QWidget* parent) : CVelmoraDialog(154, uitext("replacenote.caption"), parent) {
    build();
}

CReplaceNoteDlg::CReplaceNoteDlg(const ReplacementEntry& entry, QWidget* parent)
    : CVelmoraDialog(154, uitext("replacenote.caption"), parent), m_nOldChannel(entry.oldchannel),
      m_nOldNote(entry.oldnote), m_nNewChannel(entry.newchannel), m_nNewNote(entry.newnote) {
    build();
}

void CReplaceNoteDlg::build() {
    // Since index and value are the same, both text lists must start at number 0 and have no gaps:
    // index 9 is the channel shown to users as 10.
    const QStringList channels = uitextlist("replacenote.channels");
    const QStringList notes = notenames();
    oldchannel_ = makecombo(1071, channels, uitext("help.replacenote.channel"));
    oldnote_ = makecombo(1072, notes, uitext("help.replacenote.note"));
    newchannel_ = makecombo(1073, channels, uitext("help.replacenote.channel"));
    newnote_ = makecombo(1074, notes, uitext("help.replacenote.note"));
    // An index the list does not have leaves its box without a selection.
    oldchannel_->setCurrentIndex(m_nOldChannel);
    oldnote_->setCurrentIndex(m_nOldNote);
    newchannel_->setCurrentIndex(m_nNewChannel);
    newnote_->setCurrentIndex(m_nNewNote);
    oldnote_->setMaxVisibleItems(16);
    newnote_->setMaxVisibleItems(16);

    auto* grid = new QGridLayout;
    // The labels stand in row 0 above their boxes in row 1; column 2 holds just the arrow between
    // old and new.
    grid->addWidget(makelabel(uitext("replacenote.oldchannel"), oldchannel_), 0, 0);
    grid->addWidget(makelabel(uitext("replacenote.oldnote"), oldnote_), 0, 1);
    grid->addWidget(makelabel(uitext("replacenote.newchannel"), newchannel_), 0, 3);
    grid->addWidget(makelabel(uitext("replacenote.newnote"), newnote_), 0, 4);
    grid->addWidget(oldchannel_, 1, 0);
    grid->addWidget(oldnote_, 1, 1);
    auto* arrow = new QLabel(uitext("replacenote.arrow"), this);
    arrow->setObjectName("arrow");
    arrow->setAccessibleName(arrow->text());
    grid->addWidget(arrow, 1, 2);
    grid->addWidget(newchannel_, 1, 3);
    grid->addWidget(newnote_, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(makebuttons());
}

ReplacementEntry CReplaceNoteDlg::entry() const {
    return ReplacementEntry{m_nOldChannel, m_nOldNote, m_nNewChannel, m_nNewNote};
}

// A box without a selection reports -1, which is raised to 0 so that an entry never carries a
// negative channel or note. The fields are set before the base class ends the dialog, ready for
// the caller's entry().
void CReplaceNoteDlg::accept() {
    m_nOldChannel = std::max(oldchannel_->currentIndex(), 0);
    m_nOldNote = std::max(oldnote_->currentIndex(), 0);
    m_nNewChannel = std::max(newchannel_->currentIndex(), 0);
    m_nNewNote = std::max(newnote_->currentIndex(), 0);
    CVelmoraDialog::accept();
}
