/*
 * Edits the caller's list of note replacements through a list box whose rows stand for the list's
 * entries, index for index. Each handler that changes list_ calls refresh() afterwards to rebuild
 * the lines, and a row number is a valid index into list_ only as long as that order is kept. New
 * and edited entries come from CReplaceNoteDlg; loading and saving get their path from
 * choosefile(), asked with a request built here. Changes reach list_ at once, so there is no
 * accept() that would write anything back.
 */
#include "gui/dialogs/CReplaceListDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/FileKind.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/FileFilter.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/CReplaceNoteDlg.h"
#include "gui/dialogs/NoteNames.h"
#include "text/TextIds.h"
#include "tools/ReplacementList.h"

CReplaceListDlg::CReplaceListDlg(ReplacementList& list, CVelmoraDoc& document, QWidget* parent)
    : CVelmoraDialog(152, uitext("replacelist.caption"), parent), list_(list), document_(document) {
    auto* note = new QLabel(uitext("replacelist.note"), this);
    note->setObjectName("note");
    note->setWordWrap(true);
    note->setAccessibleName(note->text());
    listbox_ = new QListWidget(this);
    listbox_->setObjectName("ctl1068");
    listbox_->setAccessibleName(uitext("replacelist.list"));
    listbox_->setWhatsThis(uitext("help.replacelist.list"));
    listbox_->setMinimumWidth(360);
    connect(listbox_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { edit(listbox_->row(item)); });

    struct Button {
        int control;
        const char* key;
        const char* help;
        void (CReplaceListDlg::*action)();
    };
    // The order here is the order of the buttons in the column, not that of the control numbers.
    const Button buttons[] = {
        {1069, "replacelist.insert", "help.replacelist.insert", &CReplaceListDlg::insert},
        {1072, "replacelist.append", "help.replacelist.append", &CReplaceListDlg::append},
        {1070, "replacelist.remove", "help.replacelist.remove", &CReplaceListDlg::remove},
        {1071, "replacelist.clear", "help.replacelist.clear", &CReplaceListDlg::clear},
        {1075, "replacelist.load", "help.replacelist.load", &CReplaceListDlg::load},
        {1076, "replacelist.save", "help.replacelist.save", &CReplaceListDlg::save},
    };
    auto* column = new QVBoxLayout;
    for (const Button& b : buttons) {
        QPushButton* button = makebutton(b.control, uitext(b.key), uitext(b.help));
        connect(button, &QPushButton::clicked, this, b.action);
        column->addWidget(button);
        // The gap after Clear sets the buttons that edit the list apart from the two that work
        // with files.
        if (b.control == 1071) column->addSpacing(12);
    }
    // Found by object name, so the loop must have made the button already; refresh() uses remove_
    // and must come later.
    remove_ = button(1070);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(listbox_, 1);
    row->addLayout(column);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(row, 1);
    layout->addWidget(makebuttons());
    refresh();
    select(0);
    resize(560, 360);
}

// Gives null for a number that no push button carries, such as 1068, which is the list box.
QPushButton* CReplaceListDlg::button(int control) const {
    return findChild<QPushButton*>(QString("ctl%1").arg(control));
}

// Channels count from 0 in the entry and from 1 in the text, so channel 9 is shown as 10; notes go
// to notename() unchanged.
QString CReplaceListDlg::entrytext(int oldchannel, int oldnote, int newchannel, int newnote) {
    return uiformat(TextId::replacemententry,
                    {oldchannel + 1, stdtext(notename(oldnote)), newchannel + 1, stdtext(notename(newnote))});
}

// Gives -1 when no line is current, which the handlers test for.
int CReplaceListDlg::selected() const {
    return listbox_->currentRow();
}

// A row outside the list clears the selection instead of leaving the old one, so select(0) on an
// empty list is allowed and ends at -1.
void CReplaceListDlg::select(int row) {
    if (row >= 0 && row < listbox_->count())
        listbox_->setCurrentRow(row);
    else
        listbox_->setCurrentRow(-1);
}

// The row is noted first because clearing the box loses it. If the list has become too short for
// that row, select() leaves nothing selected, which remove() relies on. The Remove button follows
// the number of entries, not the selection.
void CReplaceListDlg::refresh() {
    const int row = selected();
    listbox_->clear();
    for (int i = 0; i < list_.count(); ++i) {
        const ReplacementEntry& e = *list_.get(i);
        listbox_->addItem(entrytext(e.oldchannel, e.oldnote, e.newchannel, e.newnote));
    }
    select(row);
    remove_->setEnabled(list_.count() > 0);
}

// The new entry goes in at the selected row, and refresh() keeps that row number selected. With
// nothing selected the entry is appended and the first line becomes current, which in an empty
// list is the new entry itself.
void CReplaceListDlg::insert() {
    CReplaceNoteDlg dialog(this);
    if (runmodal(dialog) != QDialog::Accepted) return;
    const int row = selected();
    if (row < 0)
        list_.append(dialog.entry());
    else
        list_.insertat(row, dialog.entry());
    refresh();
    if (row < 0) select(0);
}

void CReplaceListDlg::append() {
    CReplaceNoteDlg dialog(this);
    if (runmodal(dialog) != QDialog::Accepted) return;
    list_.append(dialog.entry());
    refresh();
    select(list_.count() - 1);
}

// After removing a line from the middle, the same row number stays selected and now names the
// following entry. Removing row 2 of three entries leaves no row 2, so the new last one, row 1, is
// selected; removing a single entry ends in select(-1), no selection.
void CReplaceListDlg::remove() {
    const int row = selected();
    // The button can be enabled while no line is selected, so this case does occur.
    if (row < 0) return;
    list_.removeat(row);
    refresh();
    if (selected() < 0) select(list_.count() - 1);
}

void CReplaceListDlg::clear() {
    list_.clear();
    refresh();
}

// Loading and saving share the filter, suffix and start folder, and differ in the caption and the
// save flag.
FileRequest CReplaceListDlg::filerequest(bool save) {
    FileRequest request;
    request.parent = this;
    request.caption = plaintext(uitext(save ? "replacelist.save" : "replacelist.load"));
    request.filter = qtfilter(uitext(TextId::replacementfilter));
    request.suffix = "rpl";
    request.start = qtext(document_.app().replacementfolder());
    request.save = save;
    return request;
}

void CReplaceListDlg::load() {
    const QString chosen = choosefile(filerequest(false));
    if (chosen.isEmpty()) return;
    // The old entries go once a file is chosen, before it is checked or read; a cancelled choice
    // returns above and keeps them.
    list_.clear();
    const std::string path = stdtext(chosen);
    std::string why;
    MessageList messages;
    // A FIFO would block the reading for good.
    if (!regularorabsent(path, why))
        document_.host().showwarning(path + ": " + why);
    else if (!list_.load(path, messages))
        document_.showmessages(messages);
    // Runs after a failed load too, so that the box shows what the list then holds.
    refresh();
    select(0);
    document_.app().setreplacementfolder(stdtext(chosen));
}

// The list itself does not change here, so the box needs no refresh. The chosen path is handed to
// the app for the next file choice even if saving failed.
void CReplaceListDlg::save() {
    const QString chosen = choosefile(filerequest(true));
    if (chosen.isEmpty()) return;
    MessageList messages;
    if (!list_.save(stdtext(chosen), messages)) document_.showmessages(messages);
    document_.app().setreplacementfolder(stdtext(chosen));
}

void CReplaceListDlg::edit(int row) {
    // A row without an entry gives null and the double click does nothing. Otherwise the entry is
    // replaced in its place, so the selection stays on it.
    const ReplacementEntry* entry = list_.get(row);
    if (entry == nullptr) return;
    CReplaceNoteDlg dialog(*entry, this);
    if (runmodal(dialog) != QDialog::Accepted) return;
    list_.replaceat(row, dialog.entry());
    refresh();
}
