/*
 * Shows one variant of a style slot with its name, key, length and a picture of its notes; the key
 * is the one value that can be changed. The constructor collects everything from the file in a
 * single read, then builds the widgets and gives the roll view either the picture or a text saying
 * why there is none. OK writes the key back through the same field access, and the picture can be
 * saved as a PNG file at any time while the dialog is open.
 */
#include "gui/dialogs/CVariantPropertiesDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "gui/app/CVelmoraDoc.h"
#include "gui/app/UiText.h"
#include "gui/widgets/VariantRollView.h"
#include "player/VariantPicture.h"
#include "style/StyleReader.h"
#include "text/TextIds.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

CVariantPropertiesDlg::CVariantPropertiesDlg(CVelmoraDoc& document, int slot, int variant, QWidget* parent)
    : CVelmoraDialog(138, uitext("variantprops.caption"), parent),
      shownvariantindex(std::clamp(variant, 0, stylevariants - 1)), fields_(document, slot) {
    // Both parts come from the clamped index, so a variant number out of range opens the nearest
    // existing variant.
    variation_ = indexvariation(shownvariantindex);
    chordvariation_ = indexchordvariation(shownvariantindex);
    int length = 0;
    VariantPicture picture;
    bool drawn = false;
    QString problem;
    // Runs before any widget exists, so the results go into locals and fields. If the file cannot
    // be read, the length stays 0 and nothing counts as drawn.
    fields_.read([&](StyleWriter& writer) {
        // The key index packs both parts into one number: tonic 9 with minor 1 is 9 * 2 + 1 = 19.
        // The key list must therefore hold the major and minor of each tonic next to each other,
        // 24 entries from 0 to 23.
        int tonic = 0, minor = 0;
        // A key code of 24 or more is none: the list shows C.
        if (writer.getkey(variation_, chordvariation_, tonic, minor)) keyindex = tonic * 2 + minor;
        length = std::max(writer.getmeasures(variation_, chordvariation_), 0);
        // The picture from the slot itself, under the same lock.
        StyleReader reader;
        // A variant that read() does not accept but isempty() reports as empty is no error: it
        // counts as drawn, and a picture without measures gets its own text below.
        if (reader.open(document.pathname(), slot, variation_, chordvariation_) &&
            (reader.read() || reader.isempty())) {
            picture.fromstyle(reader);
            drawn = true;
        } else {
            // The reader lives only inside this lambda, so its messages are turned into text here.
            problem = qtext(CVelmoraDoc::aboutwhat(document.pathname(), reader.messages()));
        }
    });
    lengthtext = Texts::format(TextId::measurecount, {length});
    metertext = "?/?";
    m_strName = variantname(variation_, chordvariation_);

    name_ = new QLabel(qtext(m_strName), this);
    name_->setObjectName("ctl1015");
    keybox_ = makecombo(1016, uitextlist("variantprops.keys"), uitext("help.variantprops.key"));
    keybox_->setCurrentIndex(keyindex);
    length_ = new QLabel(qtext(lengthtext), this);
    length_->setObjectName("ctl1018");
    meter_ = new QLabel(qtext(metertext), this);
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
    // The values stay beside their labels however wide the picture makes the dialog.
    grid->setColumnStretch(2, 1);
    // Copies the texts as they are now; a later change of a label would have to set its accessible
    // name too.
    for (QLabel* label : {name_, length_, meter_}) label->setAccessibleName(label->text());
    roll_ = new VariantRollView(this);
    roll_->setObjectName("roll");
    roll_->setWhatsThis(uitext("help.variantprops.roll"));
    // The failed read is tested first, because then drawn is false as well and problem is still
    // empty, which would leave the view without an explanation.
    if (!fields_.readok())
        roll_->setplaceholder(uitext("roll.empty"));
    else if (!drawn)
        roll_->setplaceholder(problem);
    else if (picture.measures() == 0)
        roll_->setplaceholder(uitext("variantprops.rollempty"));
    else
        roll_->setpicture(picture);
    savepicture_ = makebutton("savepicture", uitext("roll.save"), uitext("help.roll.save"));
    // Must follow the choice above, which decides whether the view has a picture to save.
    savepicture_->setEnabled(roll_->haspicture());
    connect(savepicture_, &QPushButton::clicked, this, &CVariantPropertiesDlg::savepicture);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(savepicture_);
    bottom->addStretch(1);
    bottom->addWidget(makebuttons());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(roll_, 1);
    layout->addLayout(bottom);
    setMinimumWidth(300);
    // The width follows the roll's size hint, so this comes after the picture or text has been
    // set.
    resize(roll_->sizeHint().width() + 18, sizeHint().height());
}

void CVariantPropertiesDlg::savepicture() {
    // Beside the style file, named after it and the variant.
    const std::filesystem::path style(fields_.document().pathname());
    // For a style file Bossa.sty the suggested name is Bossa_, the variant's code and .png; stem()
    // drops just the last extension.
    const std::string name = style.stem().string() + "_" + variantcode(variation_, chordvariation_) + ".png";
    QString error;
    // A false result with an empty error text is passed over in silence; a warning appears only
    // when there is a text to show.
    if (!roll_->saveas(qtext((style.parent_path() / name).string()), error) && !error.isEmpty())
        fields_.document().host().showwarning(stdtext(error));
}

void CVariantPropertiesDlg::accept() {
    // Without a selection the key becomes index 0. The index is then split the way it was packed:
    // 19 gives tonic 19 / 2 = 9 and minor 19 % 2 = 1.
    keyindex = std::max(keybox_->currentIndex(), 0);
    fields_.writeback(
        [this](StyleWriter& writer) { return writer.setkey(variation_, chordvariation_, keyindex / 2, keyindex % 2); });
    CVelmoraDialog::accept();
}
