/*
 * Shows the name and tempo of one style slot and opens the dialogs for its other properties. The
 * name comes from the document and the tempo from the file. The constructor also keeps what was
 * shown at the start, and accept() compares with it to tell a value the user changed from one that
 * was merely displayed. A tempo picked in CTempoDlg waits in tempovalue until this dialog ends
 * with OK.
 */
#include "gui/dialogs/CStylePropertiesDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/CVelmoraDoc.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/CChordVariationDlg.h"
#include "gui/dialogs/CProgramsMixDlg.h"
#include "gui/dialogs/CStyleParametersDlg.h"
#include "gui/dialogs/CTempoDlg.h"
#include "gui/dialogs/CVariantsDlg.h"
#include "gui/dialogs/StyleFieldAccess.h"
#include "text/Texts.h"

CStylePropertiesDlg::CStylePropertiesDlg(CVelmoraDoc& document, int slot, QWidget* parent)
    : CVelmoraDialog(130, uitext("styleprops.caption"), parent), document_(document), slot_(slot) {
    m_strName = document_.m_strStyleName[static_cast<size_t>(slot_)];
    StyleFieldAccess fields(document_, slot_);
    // The tempo as the file holds it, also outside 40 to 240.
    readok_ = fields.read([this](StyleWriter& writer) { writer.getstoredtempo(tempovalue); });
    // Taken after the read, so it is 120 when reading failed; tempovalue differs from it only once
    // another tempo has been chosen.
    readtempo_ = tempovalue;

    shownname_ = stylenametext(m_strName);
    name_ = new QLineEdit(shownname_, this);
    name_->setObjectName("ctl1000");
    name_->setMaxLength(maxname);
    name_->setWhatsThis(uitext("help.styleprops.name"));
    // Made without a caption, because showtempo() puts the tempo on it and needs the button to
    // exist.
    tempobutton_ = makebutton(1059, QString(), uitext("help.styleprops.tempo"));
    connect(tempobutton_, &QPushButton::clicked, this, &CStylePropertiesDlg::choosetempo);
    showtempo();

    QPushButton* chordtable = makebutton(1011, uitext("styleprops.chordtable"), uitext("help.styleprops.chordtable"));
    QPushButton* variants = makebutton(1012, uitext("styleprops.variants"), uitext("help.styleprops.variants"));
    QPushButton* programs = makebutton(1013, uitext("styleprops.programs"), uitext("help.styleprops.programs"));
    QPushButton* parameters = makebutton(1014, uitext("styleprops.parameters"), uitext("help.styleprops.parameters"));
    connect(chordtable, &QPushButton::clicked, this, [this] {
        CChordVariationDlg dialog(document_, slot_, this);
        runmodal(dialog);
    });
    connect(variants, &QPushButton::clicked, this, [this] {
        CVariantsDlg dialog(document_, slot_, this);
        runmodal(dialog);
    });
    connect(programs, &QPushButton::clicked, this, [this] {
        CProgramsMixDlg dialog(document_, slot_, this);
        runmodal(dialog);
    });
    // A new dialog for each click, so it reads the parameters as the file holds them now,
    // including those written on an earlier visit.
    connect(parameters, &QPushButton::clicked, this, [this] {
        CStyleParametersDlg dialog(document_, slot_, this);
        runmodal(dialog);
    });

    auto* grid = new QGridLayout;
    grid->addWidget(makelabel(uitext("styleprops.name"), name_), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(makelabel(uitext("styleprops.tempo"), tempobutton_), 1, 0);
    grid->addWidget(tempobutton_, 1, 1, Qt::AlignLeft);
    auto* buttons = new QGridLayout;
    buttons->addWidget(chordtable, 0, 0);
    buttons->addWidget(variants, 0, 1);
    buttons->addWidget(programs, 1, 0);
    buttons->addWidget(parameters, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->addStretch(1);
    layout->addWidget(makebuttons());
    setMinimumWidth(420);
}

// The button's text is a bare number, so the accessible name puts the label's words before it.
// Must be called after each change of tempovalue.
void CStylePropertiesDlg::showtempo() {
    tempobutton_->setText(QString::number(tempovalue));
    tempobutton_->setAccessibleName(plaintext(uitext("styleprops.tempo")) + " " + QString::number(tempovalue));
}

void CStylePropertiesDlg::choosetempo() {
    CTempoDlg dialog(this);
    // The list can preset only its own range: a stored tempo of 250 shows as 240. Cancel keeps the
    // 250, while OK takes over 240 even if the list was not touched.
    dialog.settempo(tempovalue);
    if (runmodal(dialog) != QDialog::Accepted) return;
    // Written when this dialog ends with OK.
    tempovalue = dialog.tempo();
    showtempo();
}

// The name is checked before anything is written, so a refused name leaves both the style name and
// the tempo alone and the dialog open.
void CStylePropertiesDlg::accept() {
    const QString shown = name_->text();
    const std::string name = shown == shownname_ ? m_strName : stdtext(shown);
    // This counts bytes, while the field's limit counts characters; a name that fits the field can
    // still be too long here if a character takes more than one byte.
    if (name.size() > static_cast<size_t>(maxname)) {
        document_.host().showmessage(Texts::format("dialog.maxchars", {maxname}));
        name_->setFocus();
        return;
    }
    m_strName = name;
    document_.RenameStyle(slot_, m_strName);

    StyleFieldAccess fields(document_, slot_);
    int stored = 120;
    // A dialog that could not read the tempo shows 120, which is no reason to write it.
    const bool chosen = readok_ || tempovalue != readtempo_;
    // The tempo is read again so as to write just when it differs from what the file holds now.
    // With 100 stored and 100 chosen nothing is written. If the first read failed but the user
    // picked 130 and this read works, 130 is written.
    if (fields.read([&stored](StyleWriter& writer) { writer.getstoredtempo(stored); })) {
        if (chosen && stored != tempovalue)
            fields.write([this](StyleWriter& writer) { return writer.settempo(tempovalue); });
    } else if (tempovalue != readtempo_) {
        // A chosen tempo that cannot even be compared with the file's is not written either.
        fields.reportfailure();
    }
    // The renaming is done by now, so the dialog ends with OK even if the tempo could not be
    // written.
    CVelmoraDialog::accept();
}
