/*
 * Builds the dialogs that choose an external program with its arguments, and for playing also the
 * output, SoundFont and audio driver. The shared base lays out the program rows in one form; the
 * player dialog puts its own rows above them, while the sequencer dialog only supplies other
 * texts. Each dialog is filled from the values passed in and copies its controls to public members
 * in accept(), so after a cancel those members still hold the passed values. In the player dialog
 * the selected output decides which fields are enabled, and outputchanged() applies that both at
 * the start and after each change.
 */
#include "gui/dialogs/CMidiProgramDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/UiText.h"
#include "player/SoundFont.h"

namespace {

// What an item of the output list stands for: its kind, and for a port its name.
constexpr int kindrole = Qt::UserRole;
// Set on port items only. It holds the bare port name, because the visible text is a formatted
// label that cannot serve as the stored value.
constexpr int portrole = Qt::UserRole + 1;

}  // namespace

// The public text members start as copies of the arguments and change only in accept(). The rows
// go into form_ first, so a derived constructor can insert further rows by index once this one has
// run.
CMidiProgramDlg::CMidiProgramDlg(int number, const char* captionkey, const char* programkey, const char* notekey,
                                 const std::string& program, const std::string& arguments, QWidget* parent)
    : CVelmoraDialog(number, uitext(captionkey), parent), programtext(program), argumentstext(arguments) {
    program_ = new QLineEdit(qtext(program), this);
    program_->setObjectName("ctl1011");
    program_->setWhatsThis(uitext("help.program.program"));
    arguments_ = new QLineEdit(qtext(arguments), this);
    arguments_->setObjectName("ctl1010");
    arguments_->setWhatsThis(uitext("help.program.arguments"));
    browse_ = makebutton(1009, uitext("program.browse"), uitext("help.program.browse"));
    connect(browse_, &QPushButton::clicked, this, &CMidiProgramDlg::browse);
    auto* note = new QLabel(uitext(notekey), this);
    note->setObjectName("note");
    note->setWordWrap(true);
    // Plain text keeps Qt from reading characters such as "<" in the note as markup.
    note->setTextFormat(Qt::PlainText);
    note->setAccessibleName(note->text());

    auto* programrow = new QHBoxLayout;
    programrow->addWidget(program_, 1);
    programrow->addWidget(browse_);
    form_ = new QFormLayout;
    form_->addRow(makelabel(uitext(programkey), program_), programrow);
    form_->addRow(makelabel(uitext("program.arguments"), arguments_), arguments_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addWidget(makebuttons());
    setMinimumWidth(520);
}

// The chooser starts from what the field holds now. An empty result means nothing was chosen and
// leaves the field as it was.
void CMidiProgramDlg::browse() {
    FileRequest request;
    request.parent = this;
    request.caption = windowTitle();
    request.filter = uitext("filter.programs");
    request.start = program_->text();
    const QString chosen = choosefile(request);
    if (!chosen.isEmpty()) program_->setText(chosen);
}

// The fields are copied before the base class ends the dialog, so the caller finds the new texts
// as soon as it returns. They are taken exactly as typed, without trimming.
void CMidiProgramDlg::accept() {
    programtext = stdtext(program_->text());
    argumentstext = stdtext(arguments_->text());
    CVelmoraDialog::accept();
}

// The base constructor has already made the program and arguments rows, so this one only adds
// controls and inserts their rows above. The output list has a fixed order that the selection
// below relies on: the synthesizer at index 0, then the ports, then the external program last.
CMidiPlayerDlg::CMidiPlayerDlg(const std::string& program, const std::string& arguments, const PlayerChoice& choice,
                               const std::vector<std::string>& ports, const std::string& portsproblem,
                               const std::vector<std::string>& audiodrivers, QWidget* parent)
    : CMidiProgramDlg(132, "player.caption", "player.program", "player.note", program, arguments, parent),
      chosenplayer(choice) {
    output_ = new QComboBox(this);
    output_->setObjectName("output");
    output_->setWhatsThis(uitext("help.player.output"));
    output_->addItem(uitext("player.synthesizer"), static_cast<int>(PlayerChoice::Output::synthesizer));
    std::vector<std::string> listed = ports;
    // An empty port name counts as present, so no marked entry is added when no port was ever
    // chosen.
    bool chosenthere = choice.port.empty();
    for (const std::string& port : ports) chosenthere = chosenthere || port == choice.port;
    // A keyboard that is switched off now keeps its place as the choice.
    if (!chosenthere) listed.push_back(choice.port);
    for (const std::string& port : listed) {
        // Only the entry appended above is marked as missing. With ports A and B and the choice C,
        // the list becomes A, B, C; A and B differ from the choice and get the normal text, while
        // C equals it and chosenthere is false.
        const bool there = port != choice.port || chosenthere;
        output_->addItem(uiformat(there ? "player.port" : "player.portmissing", {port}),
                         static_cast<int>(PlayerChoice::Output::port));
        output_->setItemData(output_->count() - 1, qtext(port), portrole);
    }
    output_->addItem(uitext("player.external"), static_cast<int>(PlayerChoice::Output::program));
    // The kind alone identifies the synthesizer and the program, but several items share the port
    // kind, so for those the name must match too. Without a match index 0, the synthesizer, stays
    // selected.
    int selected = 0;
    for (int i = 0; i < output_->count(); ++i) {
        const auto kind = static_cast<PlayerChoice::Output>(output_->itemData(i, kindrole).toInt());
        if (kind == choice.output &&
            (kind != PlayerChoice::Output::port || output_->itemData(i, portrole).toString() == qtext(choice.port)))
            selected = i;
    }
    // The port kind without a port chosen: the first port, or the synthesizer when there is none.
    if (choice.output == PlayerChoice::Output::port && choice.port.empty()) selected = ports.empty() ? 0 : 1;
    output_->setCurrentIndex(selected);

    // Why there is no port to choose, where there is none.
    QString why;
    // A reported problem takes precedence over the general text for an empty list.
    if (!portsproblem.empty())
        why = uiformat("player.noportsbecause", {portsproblem});
    else if (ports.empty())
        why = uitext("player.noports");
    // portsnote_ stays null when there is nothing to explain, and the row insertion below tests
    // for that.
    if (!why.isEmpty()) {
        portsnote_ = new QLabel(why, this);
        portsnote_->setObjectName("portsnote");
        portsnote_->setWordWrap(true);
        portsnote_->setTextFormat(Qt::PlainText);
        portsnote_->setAccessibleName(why);
    }

    soundfont_ = new QLineEdit(qtext(choice.soundfont), this);
    soundfont_->setObjectName("soundfont");
    soundfont_->setWhatsThis(uitext("help.player.soundfont"));
    const std::string found = findsoundfont(systemsoundfontfolders());
    // The SoundFont found on the system appears only as a placeholder. The field itself stays
    // empty, so accept() stores an empty path and not the one found.
    soundfont_->setPlaceholderText(found.empty() ? uitext("player.soundfontnone")
                                                 : uiformat("player.soundfontfound", {found}));
    soundfontbrowse_ =
        makebutton("soundfontbrowse", uitext("player.soundfontbrowse"), uitext("help.player.soundfontbrowse"));
    connect(soundfontbrowse_, &QPushButton::clicked, this, &CMidiPlayerDlg::browsesoundfont);
    connect(output_, &QComboBox::currentIndexChanged, this, &CMidiPlayerDlg::outputchanged);

    audiodriver_ = new QComboBox(this);
    audiodriver_->setObjectName("audiodriver");
    audiodriver_->setWhatsThis(uitext("help.player.audiodriver"));
    audiodriver_->addItem(uitext("player.audiodriverdefault"), QString());
    for (const std::string& driver : audiodrivers) audiodriver_->addItem(qtext(driver), qtext(driver));
    // A stored driver that is not offered gets an item of its own, so that opening the dialog and
    // pressing OK does not change the setting. The item data is the plain name, without the mark
    // in the label.
    if (!choice.audiodriver.empty() && audiodriver_->findData(qtext(choice.audiodriver)) < 0)
        audiodriver_->addItem(uiformat("player.audiodrivermissing", {choice.audiodriver}), qtext(choice.audiodriver));
    // findData() gives -1 when nothing matches; max() turns that into 0, the default driver.
    audiodriver_->setCurrentIndex(std::max(0, audiodriver_->findData(qtext(choice.audiodriver))));

    auto* soundfontrow = new QHBoxLayout;
    soundfontrow->addWidget(soundfont_, 1);
    soundfontrow->addWidget(soundfontbrowse_);
    form()->insertRow(0, makelabel(uitext("player.output"), output_), output_);
    // The row number advances past the optional ports note. With the note the SoundFont goes to
    // row 2 and the driver to row 3, without it to rows 1 and 2; the program and arguments rows
    // move down below them.
    int row = 1;
    if (portsnote_ != nullptr) form()->insertRow(row++, QString(), portsnote_);
    form()->insertRow(row++, makelabel(uitext("player.soundfont"), soundfont_), soundfontrow);
    form()->insertRow(row, makelabel(uitext("player.audiodriver"), audiodriver_), audiodriver_);
    // The selection was set before the signal was connected, so the enabled states must be applied
    // once by hand, now that all the widgets exist.
    outputchanged();
}

// The program fields are enabled for the external program, the SoundFont and driver for the
// synthesizer, and neither group for a port. Disabled fields keep their contents, and accept()
// still reads them.
void CMidiPlayerDlg::outputchanged() {
    const auto kind = static_cast<PlayerChoice::Output>(output_->currentData(kindrole).toInt());
    const bool program = kind == PlayerChoice::Output::program;
    const bool synthesizer = kind == PlayerChoice::Output::synthesizer;
    for (QWidget* widget : {static_cast<QWidget*>(programedit()), static_cast<QWidget*>(argumentsedit()),
                            static_cast<QWidget*>(browsebutton())})
        widget->setEnabled(program);
    soundfont_->setEnabled(synthesizer);
    soundfontbrowse_->setEnabled(synthesizer);
    audiodriver_->setEnabled(synthesizer);
}

void CMidiPlayerDlg::browsesoundfont() {
    FileRequest request;
    request.parent = this;
    request.caption = plaintext(uitext("player.soundfont"));
    request.filter = uitext("filter.soundfonts");
    request.suffix = "sf2";
    // With an empty field the chooser starts in the first system folder; front() requires that
    // list to have at least one entry.
    request.start =
        soundfont_->text().isEmpty() ? QString::fromStdString(systemsoundfontfolders().front()) : soundfont_->text();
    const QString chosen = choosefile(request);
    if (!chosen.isEmpty()) soundfont_->setText(chosen);
}

// Reads the item data and not the labels, so a port or driver marked as missing is stored under
// its real name. The base accept() comes last, because it takes the program fields and ends the
// dialog.
void CMidiPlayerDlg::accept() {
    chosenplayer.output = static_cast<PlayerChoice::Output>(output_->currentData(kindrole).toInt());
    // Another output keeps the port chosen before, for the day it is chosen again.
    if (chosenplayer.output == PlayerChoice::Output::port)
        chosenplayer.port = stdtext(output_->currentData(portrole).toString());
    // Blanks around the path are dropped, so a field with only blanks counts as empty.
    chosenplayer.soundfont = stdtext(soundfont_->text().trimmed());
    chosenplayer.audiodriver = stdtext(audiodriver_->currentData().toString());
    CMidiProgramDlg::accept();
}

// Everything else, including browsing and accepting, is the base class's behaviour.
CMidiSequencerDlg::CMidiSequencerDlg(const std::string& program, const std::string& arguments, QWidget* parent)
    : CMidiProgramDlg(133, "sequencer.caption", "sequencer.program", "sequencer.note", program, arguments, parent) {}
