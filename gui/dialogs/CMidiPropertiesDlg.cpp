/*
 * Lets the user name the variant files of one slot, look at them, and play or edit them. The
 * constructor splits the slot's stored prefix into folder and name start, and these members, not
 * the fields, are what GetFullPrefix() builds every file name from; readcontrols() therefore has
 * to bring them up to date before an action uses them. Typing goes through edited(), which renews
 * the example, the grid and the picture. A click in the grid goes through variantpressed(), which
 * stops what plays and then plays or edits the file. OK stores the prefix and the action, while
 * cancelling keeps only the action.
 */
#include "gui/dialogs/CMidiPropertiesDlg.h"

#include <unistd.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/DocumentHost.h"
#include "gui/app/FileFilter.h"
#include "gui/app/UiText.h"
#include "gui/app/VariantPlayback.h"
#include "gui/dialogs/CArrangerDlg.h"
#include "gui/dialogs/CPrepareDlg.h"
#include "gui/widgets/VariantGrid.h"
#include "gui/widgets/VariantRollView.h"
#include "player/VariantPicture.h"
#include "text/TextIds.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// A variant file's name ends in its code and ".mid": seven characters.
constexpr size_t variantsuffix = 7;

// Changes only the ASCII letters A to Z, whatever the locale, so the bytes of UTF-8 characters in
// a file name pass through unchanged.
std::string lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The error_code form does not throw when the current directory cannot be determined, for instance
// because it was deleted; "." then stands in for it.
std::string workingdirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string(".") : current.string();
}

}  // namespace

// The slot is clamped to the valid range before it is used to look up the prefix. The members are
// filled first, the controls are made from them, and the signals are connected before the first
// display at the end.
CMidiPropertiesDlg::CMidiPropertiesDlg(CVelmoraDoc& document, int slot, QWidget* parent)
    : CVelmoraDialog(131, uitext("midiprops.caption"), parent), document_(document),
      slot_(std::clamp(slot, 0, styleslots - 1)) {
    splitprefix(document_.app().midiprefix(slot_));
    variantaction = document_.app().midiaction();

    directory_ = new QLineEdit(qtext(directorytext), this);
    directory_->setObjectName("ctl1003");
    directory_->setWhatsThis(uitext("help.midiprops.directory"));
    prefix_ = new QLineEdit(qtext(m_strPrefix), this);
    prefix_->setObjectName("ctl1004");
    prefix_->setWhatsThis(uitext("help.midiprops.prefix"));
    browse_ = makebutton(1009, uitext("midiprops.browse"), uitext("help.midiprops.browse"));
    example_ = new QLabel(this);
    example_->setObjectName("ctl1005");
    example_->setTextFormat(Qt::PlainText);
    example_->setWordWrap(true);
    example_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    example_->setWhatsThis(uitext("help.midiprops.example"));
    grid_ = new VariantGrid(this);
    grid_->setWhatsThis(uitext("help.midiprops.grid"));
    auto* emptynote = new QLabel(uitext("midiprops.emptynote"), this);
    emptynote->setObjectName("emptynote");
    emptynote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    emptynote->setAccessibleName(emptynote->text());
    play_ = new QRadioButton(uitext("midiprops.play"), this);
    play_->setObjectName("ctl1007");
    play_->setAccessibleName(plaintext(play_->text()));
    play_->setWhatsThis(uitext("help.midiprops.play"));
    edit_ = new QRadioButton(uitext("midiprops.edit"), this);
    edit_->setObjectName("ctl1008");
    edit_->setAccessibleName(plaintext(edit_->text()));
    edit_->setWhatsThis(uitext("help.midiprops.edit"));
    // The ids 0 and 1 equal the values of variantaction, though readcontrols() asks the radio
    // button itself.
    auto* action = new QButtonGroup(this);
    action->addButton(play_, 0);
    action->addButton(edit_, 1);
    stop_ = makebutton("stop", uitext("midiprops.stop"), uitext("help.midiprops.stop"));
    stop_->setEnabled(false);
    // While a variant plays, the space bar stops it (in a text field it stays a blank); otherwise it
    // presses the button that has the focus, as ever.
    spacestop_ = new QShortcut(QKeySequence(Qt::Key_Space), this);
    spacestop_->setEnabled(false);
    roll_ = new VariantRollView(this);
    roll_->setObjectName("roll");
    roll_->setWhatsThis(uitext("help.midiprops.roll"));
    roll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    savepicture_ = makebutton("savepicture", uitext("roll.save"), uitext("help.roll.save"));
    modify_ = makebutton(1046, uitext("midiprops.modify"), uitext("help.midiprops.modify"));
    check_ = makebutton(1064, uitext("midiprops.check"), uitext("help.midiprops.check"));
    QPushButton* arranger = makebutton("arranger", uitext("midiprops.arranger"), uitext("help.midiprops.arranger"));
    // The dialog can live on the stack because runmodal() returns only when it has ended.
    connect(arranger, &QPushButton::clicked, this, [this] {
        CArrangerDlg dialog(document_, slot_, this);
        runmodal(dialog);
    });
    QDialogButtonBox* buttons = makebuttons();
    // Closing the dialog or Escape cancels it; there is no button for that.
    cancelbutton()->hide();

    // textEdited reports typing only, not setText(). With textChanged, showmembers() would trigger
    // edited() after setting the folder, and that would read the old prefix back from the second
    // field before the new one was shown.
    connect(directory_, &QLineEdit::textEdited, this, &CMidiPropertiesDlg::edited);
    connect(prefix_, &QLineEdit::textEdited, this, &CMidiPropertiesDlg::edited);
    connect(browse_, &QPushButton::clicked, this, &CMidiPropertiesDlg::browse);
    connect(grid_, &VariantGrid::variantclicked, this, &CMidiPropertiesDlg::variantpressed);
    connect(grid_, &VariantGrid::varianthovered, this, &CMidiPropertiesDlg::varianthovered);
    connect(stop_, &QPushButton::clicked, this, &CMidiPropertiesDlg::stopplaying);
    connect(spacestop_, &QShortcut::activated, this, &CMidiPropertiesDlg::stopplaying);
    connect(savepicture_, &QPushButton::clicked, this, &CMidiPropertiesDlg::savepicture);
    connect(modify_, &QPushButton::clicked, this, &CMidiPropertiesDlg::modify);
    connect(check_, &QPushButton::clicked, this, &CMidiPropertiesDlg::check);

    auto* fields = new QGridLayout;
    fields->addWidget(makelabel(uitext("midiprops.directory"), directory_), 0, 0);
    fields->addWidget(directory_, 0, 1);
    fields->addWidget(browse_, 0, 2);
    fields->addWidget(makelabel(uitext("midiprops.prefix"), prefix_), 1, 0);
    fields->addWidget(prefix_, 1, 1);
    fields->addWidget(example_, 2, 0, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setContentsMargins(9, 0, 9, 0);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(play_);
    bottom->addWidget(edit_);
    bottom->addSpacing(12);
    bottom->addWidget(stop_);
    bottom->addStretch(1);
    bottom->addWidget(modify_);
    bottom->addWidget(check_);
    bottom->addWidget(arranger);
    bottom->addSpacing(12);
    bottom->addWidget(buttons);
    bottom->setContentsMargins(9, 0, 9, 0);
    emptynote->setContentsMargins(9, 0, 9, 0);
    // The grid lays itself out from its own width, which it shares with the picture: the picture
    // takes what the grid does not need.
    auto* middle = new QGridLayout;
    middle->setContentsMargins(0, 0, 9, 0);
    middle->addWidget(grid_, 0, 0);
    middle->addWidget(roll_, 0, 1);
    middle->addWidget(emptynote, 1, 0);
    middle->addWidget(savepicture_, 1, 1, Qt::AlignRight);
    middle->setColumnStretch(1, 1);
    middle->setRowStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 9, 0, 9);
    layout->addLayout(fields);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    showmembers();
    // The members are already current here, so the fields are not read, and the label has to be
    // set by hand in the next lines.
    UpdateExample(false);
    example_->setText(qtext(exampletext));
    example_->setAccessibleName(example_->text());
    grid_->setprefix(GetFullPrefix());
    playback_ = std::make_unique<VariantPlayback>(document_.app().playeroutputs());
    // With -1 the picture area shows its hint, and the save button is set to match.
    drawvariant(-1);
    // The 9 is the right margin of the layout that holds the grid and the picture side by side.
    resize(grid_->sizeHint().width() + roll_->sizeHint().width() + 9, sizeHint().height());
}

// Defined here, where VariantPlayback is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CMidiPropertiesDlg::~CMidiPropertiesDlg() = default;

// Filling an empty folder changes the member but not the field. The next readcontrols() makes it
// empty again, and the next call here fills it again. Both "/songs" and "/songs/" with the prefix
// "waltz" give "/songs/waltz".
std::string CMidiPropertiesDlg::GetFullPrefix() {
    if (directorytext.empty()) directorytext = workingdirectory();
    const bool separated = !directorytext.empty() && directorytext.back() == '/';
    return directorytext + (separated ? "" : "/") + m_strPrefix;
}

// Without fromcontrols only exampletext is renewed, from the members as they stand. For
// "/songs/waltz" the first name is "/songs/waltzi11.mid".
void CMidiPropertiesDlg::UpdateExample(bool fromcontrols) {
    if (fromcontrols) readcontrols();
    const std::string full = GetFullPrefix();
    exampletext = Texts::text(TextId::examplelead) + full + "i11.mid, " + full + "v11.mid, " + full + "e21.mid";
    if (!fromcontrols) return;
    example_->setText(qtext(exampletext));
    example_->setAccessibleName(example_->text());
}

// "/songs/waltz" gives the folder "/songs" and the prefix "waltz". A text ending in '/' gives an
// empty prefix, so the files are named by their codes alone. Without a slash the folder is empty,
// and GetFullPrefix() later puts the working directory there.
void CMidiPropertiesDlg::splitprefix(const std::string& full) {
    const size_t slash = full.rfind('/');
    directorytext = slash == std::string::npos ? std::string() : full.substr(0, slash);
    m_strPrefix = slash == std::string::npos ? full : full.substr(slash + 1);
}

void CMidiPropertiesDlg::readcontrols() {
    directorytext = stdtext(directory_->text());
    m_strPrefix = stdtext(prefix_->text());
    variantaction = edit_->isChecked() ? 1 : 0;
}

void CMidiPropertiesDlg::showmembers() {
    directory_->setText(qtext(directorytext));
    prefix_->setText(qtext(m_strPrefix));
    play_->setChecked(variantaction == 0);
    edit_->setChecked(variantaction == 1);
}

// UpdateExample(true) has to come first, because it reads the fields that GetFullPrefix() then
// relies on. The picture is redrawn directly and not through display(), which would do nothing as
// the variant number is the same.
void CMidiPropertiesDlg::edited() {
    UpdateExample(true);
    grid_->setprefix(GetFullPrefix());
    // The picture shows the file of the new name.
    drawvariant(shown_);
}

bool CMidiPropertiesDlg::takevariantfile(const std::string& path) {
    bool matched = false;
    // At least seven characters are needed; with fewer, the unsigned subtraction in the next line
    // would wrap around.
    if (path.size() > variantsuffix - 1) {
        const std::string end = lowercase(path.substr(path.size() - variantsuffix));
        // Both loops stop at the first match. Only the lowercased ending is compared, so
        // "/songs/WaltzI11.MID" is tested as "i11.mid", while the part before it keeps its
        // capitals.
        for (int v = 0; v < stylevariations && !matched; ++v)
            for (int c = 0; c <= lastchordvariation(v) && !matched; ++c) matched = end == variantcode(v, c) + ".mid";
    }
    if (!matched) {
        document_.host().showwarning(Texts::text(TextId::notavariantfile));
        return false;
    }
    // Cuts the seven characters of code and extension: "/songs/Waltzi11.mid" leaves
    // "/songs/Waltz", hence the folder "/songs" and the prefix "Waltz".
    splitprefix(path.substr(0, path.size() - variantsuffix));
    // The fields must show the new members before edited() runs, since that reads the fields back
    // and would otherwise restore the old names.
    showmembers();
    edited();
    return true;
}

// The chooser starts at the current full prefix. Its result passes through takevariantfile(), so a
// file with an unsuitable name changes nothing.
void CMidiPropertiesDlg::browse() {
    readcontrols();
    FileRequest request;
    request.parent = this;
    request.caption = plaintext(uitext("midiprops.browse"));
    request.filter = qtfilter(uitext(TextId::variantfilter));
    request.suffix = "mid";
    request.start = qtext(GetFullPrefix());
    const QString chosen = choosefile(request);
    if (!chosen.isEmpty()) takevariantfile(stdtext(chosen));
}

std::string CMidiPropertiesDlg::variantfile(int variant) {
    return variantfilename(GetFullPrefix(), variant);
}

// The playing mark must be read before stopplaying() clears it. If variant 5 plays, a click on 5
// only stops it, and a click on 7 stops 5 and starts 7. Choosing to edit stops the playing as
// well. An external player never sets the mark, so with it each click starts the program again.
void CMidiPropertiesDlg::variantpressed(int variant) {
    const std::string file = variantfile(variant);
    readcontrols();
    showvariant(variant);
    // A click on the playing variant stops it; one on another stops it too, and plays that one.
    const bool playedthis = grid_->playing() == variant;
    stopplaying();
    if (variantaction == 0) {
        if (!playedthis) playvariant(variant, file);
    } else {
        editvariant(file);
    }
}

void CMidiPropertiesDlg::playvariant(int variant, const std::string& file) {
    CVelmoraApp& app = document_.app();
    const PlayerChoice choice = app.playerchoice();
    std::string message;
    // An external player runs on its own: the grid gets no playing mark, and the stop button and
    // space bar stay disabled.
    if (choice.output == PlayerChoice::Output::program) {
        if (!app.RunMidiPlayer(file, message)) document_.host().showwarning(message);
        return;
    }
    MessageList messages;
    // Starting with badfile lets a file refused before playing take the same failure path below as
    // one that play() could not read.
    VariantPlayback::Result result = VariantPlayback::Result::badfile;
    std::string why;
    // A FIFO would block the reading.
    if (!regularorabsent(file, why)) {
        messages.add(why);
    } else {
        // Loading a SoundFont takes a moment.
        WaitCursor wait(document_.host());
        // The wait cursor's scope ends with this block, before a warning can open.
        result = playback_->play(choice, file, messages);
    }
    if (result != VariantPlayback::Result::playing) {
        const std::string source = VariantPlayback::failuresource(result, choice, file);
        document_.host().showwarning(CVelmoraDoc::aboutwhat(source, messages));
        return;
    }
    showplaying(variant);
}

// Also called when nothing plays, from each variant click and from done(), so callers need not
// check first.
void CMidiPropertiesDlg::stopplaying() {
    playback_->stop();
    showplaying(-1);
}

int CMidiPropertiesDlg::playingvariant() const {
    return grid_->playing();
}

// The stop controls follow what the grid reports back and not the argument, so they always agree
// with the mark on screen.
void CMidiPropertiesDlg::showplaying(int variant) {
    grid_->setplaying(variant);
    const bool plays = grid_->playing() >= 0;
    stop_->setEnabled(plays);
    spacestop_->setEnabled(plays);
}

// A negative variant means the mouse is over no button, and the picture returns to the last
// clicked one. After a click on 4, moving over 9 shows 9 and leaving shows 4 again; before the
// first click the hint returns.
void CMidiPropertiesDlg::varianthovered(int variant) {
    display(variant >= 0 ? variant : clicked_);
}

void CMidiPropertiesDlg::showvariant(int variant) {
    clicked_ = variant;
    display(variant);
}

// Skipping the variant already shown avoids reading its file again on each mouse move or click.
void CMidiPropertiesDlg::display(int variant) {
    if (variant != shown_) drawvariant(variant);
}

// Any number outside 0 to stylevariants - 1 becomes -1. shown_ is set even when the file cannot be
// drawn, so edited() can try the same variant again under a new name. The kind of file is checked
// before loading, so that only a regular file is opened.
void CMidiPropertiesDlg::drawvariant(int variant) {
    shown_ = variant >= 0 && variant < stylevariants ? variant : -1;
    if (shown_ < 0) {
        roll_->setplaceholder(uitext("midiprops.rollhint"));
    } else {
        const std::string file = variantfile(shown_);
        const FileKind kind = filekind(file);
        VariantPicture picture;
        MessageList messages;
        if (kind == FileKind::missing)
            roll_->setplaceholder(uiformat("midiprops.rollmissing", {file}));
        else if (kind != FileKind::regular)
            roll_->setplaceholder(qtext(file + ": " + filekindtext(kind)));
        else if (!picture.load(file, messages))
            roll_->setplaceholder(qtext(CVelmoraDoc::aboutwhat(file, messages)));
        else
            roll_->setpicture(picture);
    }
    // Asks the view itself, so the button is enabled only while there is a picture to save.
    savepicture_->setEnabled(roll_->haspicture());
}

// The check comes first because shown_ may be -1, which has no variant code. The proposed name is
// that of the variant with another extension, such as "/songs/waltzi11.png".
void CMidiPropertiesDlg::savepicture() {
    if (!roll_->haspicture()) return;
    readcontrols();
    QString error;
    const std::string code = variantcode(indexvariation(shown_), indexchordvariation(shown_));
    // A false result without an error text is passed over silently; only a real message is shown.
    if (!roll_->saveas(qtext(GetFullPrefix() + code + ".png"), error) && !error.isEmpty())
        document_.host().showwarning(stdtext(error));
}

void CMidiPropertiesDlg::editvariant(const std::string& file) {
    std::string message;
    if (!document_.app().RunMidiSequencer(file, message)) document_.host().showwarning(message);
}

// Works on the files named by the fields as they are now, even though the slot's stored prefix
// changes only with OK.
void CMidiPropertiesDlg::modify() {
    readcontrols();
    CPrepareDlg dialog(document_, GetFullPrefix(), this);
    runmodal(dialog);
    // The preparation may have emptied or refilled files.
    grid_->refresh();
}

// Uses the preparation dialog only for its check; the dialog itself is not run from here.
void CMidiPropertiesDlg::check() {
    readcontrols();
    CPrepareDlg dialog(document_, GetFullPrefix(), this);
    dialog.SuitabilityCheck();
}

// Because GetFullPrefix() replaces an empty folder, the slot gets the working directory's path and
// not an empty one. Both values must be set before they are written.
void CMidiPropertiesDlg::accept() {
    readcontrols();
    CVelmoraApp& app = document_.app();
    app.setmidiprefix(slot_, GetFullPrefix());
    app.setmidiaction(variantaction);
    // Kept at once: a crash later loses no setting.
    app.writemidiprefixes();
    CVelmoraDialog::accept();
}

// A changed prefix is dropped, since neither the slot nor the settings are touched; only the
// choice between playing and editing carries over.
void CMidiPropertiesDlg::reject() {
    // As last read from the controls.
    document_.app().setmidiaction(variantaction);
    CVelmoraDialog::reject();
}

// QDialog leads both accept() and reject() through this function, so one call here covers every
// ending. The playing stops before the base class closes the dialog.
void CMidiPropertiesDlg::done(int result) {
    stopplaying();
    CVelmoraDialog::done(result);
}
