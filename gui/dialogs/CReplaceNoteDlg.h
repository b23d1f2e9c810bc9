#pragma once
// Dialog 154: one note replacement, an old channel and note that become a new channel and note.

#include "gui/dialogs/CVelmoraDialog.h"
#include "tools/ReplacementList.h"

class QComboBox;

class CReplaceNoteDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    // Channel 10 note 36 on both sides unless an entry is given.
    explicit CReplaceNoteDlg(QWidget* parent = nullptr);
    CReplaceNoteDlg(const ReplacementEntry& entry, QWidget* parent = nullptr);

    QComboBox* oldchannelbox() const { return oldchannel_; }
    QComboBox* oldnotebox() const { return oldnote_; }
    QComboBox* newchannelbox() const { return newchannel_; }
    QComboBox* newnotebox() const { return newnote_; }
    ReplacementEntry entry() const;

    void accept() override;

    int m_nOldChannel = 9;
    int m_nOldNote = 36;
    int m_nNewChannel = 9;
    int m_nNewNote = 36;

private:
    void build();

    QComboBox* oldchannel_ = nullptr;
    QComboBox* oldnote_ = nullptr;
    QComboBox* newchannel_ = nullptr;
    QComboBox* newnote_ = nullptr;
};
