/*
 * Shows the name, key and length of one variant and lets the user change the key. The constructor
 * reads key and length through fields_ and fills the controls from them; accept() takes the chosen
 * key and writes it back through the same object. A key is one number, tonic times two plus one
 * for minor, which is also its row in the list.
 */
#include "gui/CVariantPropertiesDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/UiText.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

// A variant number out of range is moved to the nearest valid one, so -3 becomes 0, before the two
// variation indexes are derived from it.
CVariantPropertiesDlg::CVariantPropertiesDlg(CVelmoraDoc& document, int slot, int variant, QWidget* parent)
    : CVelmoraDialog(138, uitext("variantprops.caption"), parent),
      m_nVariant(std::clamp(variant, 0, stylevariants - 1)), fields_(document, slot) {
    variation_ = indexvariation(m_nVariant);
    chordvariation_ = indexchordvariation(m_nVariant);
    int length = 0;
    fields_.read([this, &length](StyleWriter& writer) {
        // Tonic 9 in minor gives 9 * 2 + 1 = 19; accept() splits it again into 19 / 2 = 9 and 19 %
        // 2 = 1.
        int tonic = 0, minor = 0;
        // A key code of 24 or more is none: the list shows C.
        if (writer.getkey(variation_, chordvariation_, tonic, minor)) m_nKey = tonic * 2 + minor;
        // A negative measure count is shown as length 0.
        length = std::max(writer.getmeasures(variation_, chordvariation_), 0);
    });
    m_strLength = Texts::format(57719, {length});
    m_strMeter = "?/?";
    m_strName = variantname(variation_, chordvariation_);

    name_ = new QLabel(qtext(m_strName), this);
    name_->setObjectName("ctl1015");
    keybox_ = makecombo(1016, uitextlist("variantprops.keys"), uitext("help.variantprops.key"));
    // The list of key names must keep the order of the key numbers, major before minor for each
    // tonic.
    keybox_->setCurrentIndex(m_nKey);
    length_ = new QLabel(qtext(m_strLength), this);
    length_->setObjectName("ctl1018");
    meter_ = new QLabel(qtext(m_strMeter), this);
    meter_->setObjectName("ctl1017");

    auto* grid = new QGridLayout;
    grid->addWidget(makelabel(uitext("variantprops.variant"), name_), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(makelabel(uitext("variantprops.key"), keybox_), 1, 0);
    grid->addWidget(keybox_, 1, 1);
    grid->addWidget(makelabel(uitext("variantprops.length"), length_), 2, 0);
    grid->addWidget(length_, 2, 1);
    // The meter is not known here; its line stays hidden.
    QLabel* meterlabel = makelabel(uitext("variantprops.meter"), meter_);
    grid->addWidget(meterlabel, 3, 0);
    grid->addWidget(meter_, 3, 1);
    meterlabel->hide();
    meter_->hide();
    for (QLabel* label : {name_, length_, meter_}) label->setAccessibleName(label->text());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(makebuttons());
    setMinimumWidth(300);
}

void CVariantPropertiesDlg::accept() {
    // A box without a selection reports -1, which becomes 0, the first key.
    m_nKey = std::max(keybox_->currentIndex(), 0);
    fields_.writeback(
        [this](StyleWriter& writer) { return writer.setkey(variation_, chordvariation_, m_nKey / 2, m_nKey % 2); });
    CVelmoraDialog::accept();
}
