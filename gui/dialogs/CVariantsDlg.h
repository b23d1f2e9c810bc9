#pragma once
// Dialog 137, the variants of one slot: the grid of the 36 variant buttons (gui/widgets/VariantGrid.h), each
// of which opens the properties of its variant. This dialog writes nothing itself.

#include "gui/dialogs/CVelmoraDialog.h"

class CVelmoraDoc;
class VariantGrid;

class CVariantsDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    CVariantsDlg(CVelmoraDoc& document, int slot, QWidget* parent = nullptr);
    VariantGrid* grid() const { return grid_; }

private:
    CVelmoraDoc& document_;
    int slot_;
    VariantGrid* grid_ = nullptr;
};
