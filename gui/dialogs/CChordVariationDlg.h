#pragma once
// Dialog 134, the chord variation table of one slot: for the variation chosen at the top, which chord
// variation plays for each of the 20 chord types. The table of all ten variations is read when the
// dialog opens and written in place when it ends with OK; an entry whose box has no selection (a value
// the variation has no chord variation for) is not written, so the file keeps it.

#include <array>

#include "gui/dialogs/CVelmoraDialog.h"
#include "gui/dialogs/StyleFieldAccess.h"
#include "vocabulary/StyleVocabulary.h"

class CVelmoraDoc;
class QComboBox;

class CChordVariationDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    // The boxes are numbered from 158 for chord types 0 to 19, in rows of four.
    static constexpr int firstbox = 158;
    static constexpr int columnstep = 110;
    static constexpr int rowstep = 35;
    static constexpr int boxoffset = 63;
    static constexpr int boxwidth = 45;
    static constexpr int boxheight = 20;
    static constexpr int labelwidth = 60;

    // Where the box and the name of chord type k go in a table area of the given size.
    static QRect boxrect(int width, int height, int chordtype);
    static QRect labelrect(int width, int height, int chordtype);

    CChordVariationDlg(CVelmoraDoc& document, int slot, QWidget* parent = nullptr);

    QComboBox* variationbox() const { return variation_; }
    QComboBox* box(int chordtype) const { return boxes_[static_cast<size_t>(chordtype)]; }
    QWidget* table() const { return table_; }

    void accept() override;

    int m_nVariation = 0;
    // Chord variation per variation and chord type; -1 for none.
    std::array<std::array<int, stylechordtypes>, stylevariations> chordtypetable{};

private:
    // The 20 selections into the row of the variation shown (-1 where a box has none).
    void storeselections();
    void fill();
    void variationchanged(int index);

    StyleFieldAccess fields_;
    QComboBox* variation_ = nullptr;
    QWidget* table_ = nullptr;
    std::array<QComboBox*, stylechordtypes> boxes_{};
};
