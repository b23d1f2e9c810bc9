#pragma once
// Dialog 152: the list of note replacements that "Noten ersetzen" applies, to edit entry by entry, to
// start anew, and to load from and save to replacement files (".rpl"; the folder is kept as "RplDir").
// The list belongs to the caller, which keeps it whether the dialog ends with OK or Cancel.

#include "gui/dialogs/CVelmoraDialog.h"

class CVelmoraDoc;
class QListWidget;
class QPushButton;
class ReplacementList;

class CReplaceListDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    CReplaceListDlg(ReplacementList& list, CVelmoraDoc& document, QWidget* parent = nullptr);

    QListWidget* listbox() const { return listbox_; }
    QPushButton* button(int control) const;
    // The line of an entry: "Kanal 10 Note #36 (C2) -> Kanal 10 Note #38 (D2)".
    static QString entrytext(int oldchannel, int oldnote, int newchannel, int newnote);

    void insert();
    void append();
    void remove();
    void clear();
    void load();
    void save();
    // A double click: the entry of that line edited.
    void edit(int row);

private:
    // The lines from the list, keeping the selection where there still is one.
    void refresh();
    int selected() const;
    void select(int row);
    FileRequest filerequest(bool save);

    ReplacementList& list_;
    CVelmoraDoc& document_;
    QListWidget* listbox_ = nullptr;
    QPushButton* remove_ = nullptr;
};
