#pragma once
// Dialog 142, the programs and the mix of one slot: for each of the six tracks its program (from the
// keyboard's 264 names), its volume and its pan, read when the dialog opens and written in place when
// it ends with OK.

#include <array>

#include "gui/dialogs/CVelmoraDialog.h"
#include "gui/dialogs/StyleFieldAccess.h"
#include "vocabulary/StyleVocabulary.h"

class CVelmoraDoc;
class QComboBox;
class QLabel;
class QSlider;

class CProgramsMixDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    static constexpr int firstprogram = 1022;
    static constexpr int firstvolume = 1028;
    static constexpr int firstpan = 1034;
    static constexpr int firstvolumetext = 1040;
    static constexpr int firstpantext = 1046;

    // The list item of a stored bank and program: banks outside 0 to 2 go to the nearest, the drum
    // bank has eight kits (a higher program is kit 1); -1 for a program the list does not have.
    static int programitem(int bank, int program);

    CProgramsMixDlg(CVelmoraDoc& document, int slot, QWidget* parent = nullptr);

    QComboBox* programbox(int track) const { return programs_[static_cast<size_t>(track)]; }
    QSlider* volumeslider(int track) const { return volumes_[static_cast<size_t>(track)]; }
    QSlider* panslider(int track) const { return pans_[static_cast<size_t>(track)]; }
    QLabel* volumetext(int track) const { return volumetexts_[static_cast<size_t>(track)]; }
    QLabel* pantext(int track) const { return pantexts_[static_cast<size_t>(track)]; }

    void accept() override;

private:
    void showvolume(int track);
    void showpan(int track);

    StyleFieldAccess fields_;
    std::array<QComboBox*, styletracks> programs_{};
    std::array<QSlider*, styletracks> volumes_{};
    std::array<QSlider*, styletracks> pans_{};
    std::array<QLabel*, styletracks> volumetexts_{};
    std::array<QLabel*, styletracks> pantexts_{};
};
