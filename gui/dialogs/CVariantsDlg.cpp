/*
 * Lays out a note, the grid of variant buttons and the button row, and leads from a click in the
 * grid to the properties of that variant. The document and slot are only kept to be handed on to
 * that second dialog.
 */
#include "gui/dialogs/CVariantsDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/app/UiText.h"
#include "gui/dialogs/CVariantPropertiesDlg.h"
#include "gui/widgets/VariantGrid.h"

CVariantsDlg::CVariantsDlg(CVelmoraDoc& document, int slot, QWidget* parent)
    : CVelmoraDialog(137, uitext("variants.caption"), parent), document_(document), slot_(slot) {
    auto* note = new QLabel(uitext("variants.note"), this);
    note->setObjectName("note");
    note->setWordWrap(true);
    note->setAccessibleName(note->text());
    grid_ = new VariantGrid(this);
    grid_->setWhatsThis(uitext("help.variants.grid"));
    grid_->showall();
    // The index the grid reports goes on unchanged as the variant number. The dialog's result is
    // not looked at, since its own accept() deals with its changes.
    connect(grid_, &VariantGrid::variantclicked, this, [this](int variant) {
        CVariantPropertiesDlg dialog(document_, slot_, variant, this);
        runmodal(dialog);
    });
    auto* buttons = makebuttons();
    // The grid spans the whole width: its geometry follows the dialog's client width.
    auto* layout = new QVBoxLayout(this);
    // No side margins here, so that the grid reaches both edges; the note and the buttons get
    // their 9 pixels back below.
    layout->setContentsMargins(0, 9, 0, 9);
    note->setContentsMargins(9, 0, 9, 0);
    buttons->setContentsMargins(9, 0, 9, 0);
    layout->addWidget(note);
    layout->addWidget(grid_, 1);
    layout->addWidget(buttons);
    resize(600, sizeHint().height());
}
