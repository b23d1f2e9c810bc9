#pragma once
// Dialog 145: the channel each of the 16 MIDI channels moves to. OK asks before the renumbering
// starts; answered with Cancel, the dialog stays open with the choices kept.

#include <array>

#include "gui/dialogs/CVelmoraDialog.h"

class DocumentHost;
class QComboBox;

class CRenumberDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    static constexpr int channels = 16;
    static constexpr int firstlist = 1049;

    CRenumberDlg(DocumentHost& host, QWidget* parent = nullptr);
    QComboBox* list(int channel) const { return lists_[static_cast<size_t>(channel)]; }

    void accept() override;

    // Target channel (0 to 15) of each source channel; the identity at the start.
    std::array<int, channels> m_nTarget{};

private:
    DocumentHost& host_;
    std::array<QComboBox*, channels> lists_{};
};
