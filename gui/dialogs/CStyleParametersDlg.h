#pragma once
// Dialog 147, the style parameters of one slot: the wrap-around point of the bass and accompaniment
// tracks, which accompaniment tracks take the chord's tension notes, and which tracks retrigger their
// notes on a chord change. Read when the dialog opens, written in place when it ends with OK; a wrap
// box without selection (the file holds a value outside 1 to 12) writes nothing.

#include <array>

#include "gui/dialogs/CVelmoraDialog.h"
#include "gui/dialogs/StyleFieldAccess.h"

class CVelmoraDoc;
class QCheckBox;
class QComboBox;

class CStyleParametersDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    static constexpr int firstretrigger = 1050;
    static constexpr int firsttension = 1054;
    static constexpr int firstwrap = 1058;
    static constexpr int maxwrap = 12;

    CStyleParametersDlg(CVelmoraDoc& document, int slot, QWidget* parent = nullptr);

    // k: 0 to 3 for the tracks BASS to ACC3; tension 0 to 2 for ACC1 to ACC3.
    QCheckBox* retriggerbox(int k) const { return retrigger_[static_cast<size_t>(k)]; }
    QCheckBox* tensionbox(int k) const { return tension_[static_cast<size_t>(k)]; }
    QComboBox* wrapbox(int k) const { return wrap_[static_cast<size_t>(k)]; }

    void accept() override;

    std::array<bool, 4> retriggerchecked{};
    // 8 until the file is read; 0 for a stored value outside 1 to 12.
    std::array<int, 4> wrapvalues{8, 8, 8, 8};
    std::array<bool, 3> tensionchecked{};

private:
    StyleFieldAccess fields_;
    std::array<QCheckBox*, 4> retrigger_{};
    std::array<QCheckBox*, 3> tension_{};
    std::array<QComboBox*, 4> wrap_{};
};
