// The MIDI properties of a slot and the programs they start: the folder and prefix taken apart and put
// together, the grid of the variant files with its holes and empty marks, browsing to a variant file,
// the player and the sequencer started on a variant without a shell, and their choice in the options
// menu.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "gui/app/ExternalProgram.h"
#include "gui/dialogs/CMidiProgramDlg.h"
#include "gui/dialogs/CMidiPropertiesDlg.h"
#include "gui/dialogs/CPrepareDlg.h"
#include "gui/widgets/VariantGrid.h"
#include "gui/widgets/VariantRollView.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

// A variant file of set-up events only: every event at delta time 0.
const char* const setuponly = "MThd\x00\x00\x00\x06\x00\x01\x00\x01\x00\xC0"
                              "MTrk\x00\x00\x00\x0F"
                              "\x00\xFF\x03\x03Pop"
                              "\x00\xB9\x07\x64"
                              "\x00\xFF\x2F\x00";
// Header chunk, track chunk header and track data: 37 bytes. The length is spelled out because the
// data holds zero bytes; taken as a C string it would end after the four letters of MThd.
constexpr size_t setuponlysize = 14 + 8 + 15;

// Turns a grid index into the code that ends a variant's file name and labels its button: index 0
// gives v11, index 1 gives v12.
std::string code(int variant) {
    return variantcode(indexvariation(variant), indexchordvariation(variant));
}

// What the recorder was started with, once it has written it.
QStringList recorded(const std::string& file) {
    // A final newline leaves an empty string after the split: "a\nb\n" becomes a, b and "". Only
    // that one entry is dropped, so an empty argument before it would still show up in a
    // comparison.
    QStringList lines = QString::fromStdString(readbytes(file)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

// Each test sets the application's prefix, player or sequencer, builds a dialog on a slot, works
// its controls and then looks at the settings, the host's messages and the recorded requests.
// Slots are counted from zero in the code, so index 0 is slot 1. Tests that need real variant
// files call extract first; the others run without the demo style opened.
class MidiDialogsTest : public DocumentFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thePrefixIsTakenApartAndPutTogether();
    void theGridShowsTheFilesWithHolesAndEmptyMarks();
    void theGridFollowsTheWidth();
    void browsingToAVariantFile();
    void aVariantButtonStartsThePlayerWithoutAShell();
    void aVariantButtonStartsTheSequencerWhenEditing();
    void whatIsNotChosenOrCannotStartIsSaid();
    void thePlaceholderRules();
    void okKeepsThePrefixAndCancelTheAction();
    void modifyAndCheckGetTheFullPrefix();
    void playerAndSequencerAreChosenInTheOptionsMenu();
    void theViewsMidiButtonOpensThePropertiesWithoutAStyle();
    void bothSetsNameEveryControl();

private:
    // The demo style's slot 1 extracted to the variant files of `prefix`, which becomes slot 1's.
    void extract(const std::string& prefix);

    // Path of the copy of the demo style in the test's own folder, set by init and opened by
    // extract.
    std::string style_;
    // Scripted replies, taken by the code under test: files for file requests, dialogs for windows
    // that open. What was asked is kept in requests and opened. Made anew for each test, so no
    // reply is left over for the next one.
    std::unique_ptr<ScriptedAnswers> answers_;
};

void MidiDialogsTest::init() {
    startdocument("midi dialogs ");
    style_ = path("demo.sty");
    fs::copy_file(resourcefile("demo.sty"), style_);
    answers_ = std::make_unique<ScriptedAnswers>();
}

void MidiDialogsTest::cleanup() {
    answers_.reset();
    enddocument();
}

void MidiDialogsTest::extract(const std::string& prefix) {
    // Set before the conversion, which writes its files under the prefix of the slot.
    app_->setmidiprefix(0, prefix);
    QVERIFY(doc_->OnOpenDocument(style_));
    doc_->ConvertStyleToMidi();
    QVERIFY(fs::exists(prefix + "v11.mid"));
    // Drops what opening and converting reported, so that a test can compare the complete list of
    // messages with what its own clicks caused.
    host_.clear();
}

void MidiDialogsTest::thePrefixIsTakenApartAndPutTogether() {
    struct Case {
        std::string setting;
        std::string directory, prefix, full;
    };
    // Without a folder the full prefix is completed with the current directory, so the expected
    // values have to be built at run time.
    const std::string cwd = fs::current_path().string();
    const Case cases[] = {
        {"/home/me/midi/sty1_", "/home/me/midi", "sty1_", "/home/me/midi/sty1_"},
        // No folder: the current one.
        {"sty1_", "", "sty1_", cwd + "/sty1_"},
        // A folder that ends in its separator gets no second one.
        {"/x_", "", "x_", cwd + "/x_"},
        {"/songs/", "/songs", "", "/songs/"},
    };
    // The setting is divided at its last slash: "/home/me/midi/sty1_" gives the folder
    // "/home/me/midi" and the prefix "sty1_", while "/songs/" leaves an empty prefix.
    // GetFullPrefix has to join the two again.
    for (const Case& c : cases) {
        app_->setmidiprefix(1, c.setting);
        CMidiPropertiesDlg dialog(*doc_, 1);
        QCOMPARE(dialog.directoryedit()->text(), QString::fromStdString(c.directory));
        QCOMPARE(dialog.prefixedit()->text(), QString::fromStdString(c.prefix));
        QCOMPARE(dialog.GetFullPrefix(), c.full);
    }
    // "/" alone as the folder.
    app_->setmidiprefix(1, "/songs/");
    CMidiPropertiesDlg root(*doc_, 1);
    root.directoryedit()->setText("/");
    root.prefixedit()->setText("x_");
    // In Qt, setText does not count as an edit by the user, so the fields are read explicitly here
    // before the full prefix is asked for.
    root.UpdateExample(true);
    QCOMPARE(root.GetFullPrefix(), std::string("/x_"));

    app_->setmidiprefix(1, "/home/me/midi/sty1_");
    CMidiPropertiesDlg dialog(*doc_, 1);
    QCOMPARE(dialog.windowTitle(), QString("MIDI Eigenschaften"));
    QCOMPARE(dialog.examplelabel()->text(), QString("z.B. /home/me/midi/sty1_i11.mid, /home/me/midi/sty1_v11.mid, "
                                                    "/home/me/midi/sty1_e21.mid"));
    // Shown first, because a child of a hidden window is never visible and the check of the Cancel
    // button below would prove nothing.
    dialog.show();
    // With everything selected, the first key replaces the old prefix instead of adding to it.
    dialog.prefixedit()->selectAll();
    QTest::keyClicks(dialog.prefixedit(), "pop_");
    QCOMPARE(dialog.m_strPrefix, std::string("pop_"));
    QCOMPARE(dialog.examplelabel()->text(),
             QString("z.B. /home/me/midi/pop_i11.mid, /home/me/midi/pop_v11.mid, /home/me/midi/pop_e21.mid"));
    QVERIFY(!dialog.cancelbutton()->isVisible());
    QVERIFY(dialog.okbutton()->isDefault());
}

// Four files are altered after the extraction: v13 and i22 are missing, v12 holds no notes, and
// v15 is no regular file. The grid must hide the first two and the last, and mark v12 with a star.
void MidiDialogsTest::theGridShowsTheFilesWithHolesAndEmptyMarks() {
    const std::string prefix = path("pop_");
    extract(prefix);
    fs::remove(prefix + "v13.mid");
    fs::remove(prefix + "i22.mid");
    // Written with its explicit length, as the content contains zero bytes.
    writebytes(prefix + "v12.mid", std::string(setuponly, setuponlysize));
    fs::remove(prefix + "v15.mid");
    // A named pipe exists under the right name but is not a file to read: opening it for reading
    // normally blocks until somebody writes. The grid has to tell it apart before it looks inside,
    // or the test would hang. The name must be free for mkfifo, hence the removal above.
    QCOMPARE(mkfifo((prefix + "v15.mid").c_str(), 0600), 0);
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    // Wide enough for the grid's wide columns beside the picture.
    dialog.resize(1000, dialog.height());
    // Lets the pending layout events run, so the positions compared below are the final ones.
    QTest::qWait(10);
    VariantGrid* grid = dialog.grid();
    for (int k = 0; k < stylevariants; ++k) {
        // Index 2 is v13, index 4 is the pipe v15, and variation 5 with chord variation 1, both
        // counted from zero, is i22.
        const bool missing = k == 2 || k == 4 || k == variantindex(5, 1);
        QCOMPARE(grid->button(k)->isVisible(), !missing);
        if (missing) continue;
        QCOMPARE(grid->button(k)->text(), QString::fromStdString(code(k)) + (k == 1 ? "*" : ""));
    }
    QCOMPARE(grid->button(1)->accessibleName(), QString("Var1 CV2, leer"));
    QCOMPARE(grid->button(0)->accessibleName(), QString("Var1 CV1"));
    // Every file sits in its own cell: a missing one leaves a hole.
    QCOMPARE(grid->button(3)->x(), 80 + 3 * 82);
    // Column 5 starts at 80 + 5 * 82 = 490: 80 for the row names, then 80 per button and a gap of
    // 2. The hidden button in column 4 does not pull it to the left.
    QCOMPARE(grid->button(5)->x(), 80 + 5 * 82);
    QCOMPARE(grid->button(variantindex(5, 0))->y(), grid->top() + 5 * 22);
    // The names stand above the columns and left of the rows.
    QCOMPARE(grid->columnlabelrect(2).left(), 80 + 2 * 82);
    QCOMPARE(grid->columnlabelrect(2).width(), 80);
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row of
    // buttons.
    QCOMPARE(grid->columnlabelrect(2).bottom() + 1, grid->top());
    QCOMPARE(grid->rowlabelrect(9), QRect(2, grid->top() + 9 * 22, 80, 20));

    // An edit of the prefix looks at other files.
    dialog.prefixedit()->setText("none_");
    dialog.UpdateExample(true);
    // Real key presses: deleting the last character turns "none_" into "none" and makes the dialog
    // look for files again. Neither prefix has files, so the whole grid is empty.
    QTest::keyClick(dialog.prefixedit(), Qt::Key_End);
    QTest::keyClick(dialog.prefixedit(), Qt::Key_Backspace);
    for (int k = 0; k < stylevariants; ++k) QVERIFY(!grid->button(k)->isVisible());
    dialog.prefixedit()->selectAll();
    QTest::keyClicks(dialog.prefixedit(), "pop_");
    QVERIFY(grid->button(0)->isVisible());
    QVERIFY(!grid->button(2)->isVisible());

    // A new width only moves the buttons; the files are looked at again when they may have changed.
    fs::remove(prefix + "v11.mid");
    const int wide = grid->width();
    dialog.resize(dialog.minimumSizeHint().width(), dialog.height());
    QTest::qWait(10);
    // Proves that the new width reached the grid; otherwise the still visible button would say
    // nothing about resizing. Its file is already gone, and only refresh notices that.
    QVERIFY(grid->width() < wide);
    QVERIFY(grid->button(0)->isVisible());
    grid->refresh();
    QVERIFY(!grid->button(0)->isVisible());
}

// Below the full width of 80 + 6 * 82 = 572 the columns shrink; once they would fall under 50, the
// row names give up their 80 instead.
void MidiDialogsTest::theGridFollowsTheWidth() {
    struct Case {
        int width, left, column;
    };
    const Case cases[] = {{572, 80, 80}, {1000, 80, 80}, {571, 80, 79}, {400, 80, 51},
                          {392, 80, 50}, {391, 0, 63},   {300, 0, 48}};
    // The column is a sixth of the room right of the names, rounded down, less the gap of 2, and
    // at most 80. Width 571 gives 491 / 6 = 81, so 79. Width 392 gives 312 / 6 = 52, so 50. At 391
    // it would be 49: the names go, and 391 / 6 = 65 leaves 63.
    for (const Case& c : cases) {
        const VariantGrid::Geometry g = VariantGrid::geometry(c.width);
        QCOMPARE(g.left, c.left);
        QCOMPARE(g.columnwidth, c.column);
    }
    VariantGrid grid;
    // This grid has no files behind it, so the buttons are made visible by hand.
    grid.showall();
    // One width with the row names, 400, and one without, 300.
    for (const Case& c : {cases[3], cases[6]}) {
        grid.resize(c.width, grid.sizeHint().height());
        grid.show();
        QTest::qWait(10);
        QCOMPARE(grid.button(0)->geometry(), QRect(c.left, grid.top(), c.column, 20));
        // Index 35 sits in row 9, column 1. At width 400 it starts at 80 + 51 + 2 = 133, at width
        // 300 at 0 + 48 + 2 = 50.
        QCOMPARE(grid.button(35)->geometry(), QRect(c.left + c.column + 2, grid.top() + 9 * 22, c.column, 20));
        QCOMPARE(grid.rowlabelrect(0).width(), c.left);
    }
    // In the dialog the grid shares its row with the picture of a variant: the picture takes the room
    // the grid's wide columns do not need, and a narrow dialog narrows the grid too.
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    dialog.resize(1100, dialog.height());
    QTest::qWait(10);
    // The grid stops at its full width, whatever the dialog has to spare.
    QCOMPARE(dialog.grid()->width(), 572);
    QVERIFY(dialog.roll()->x() >= dialog.grid()->x() + dialog.grid()->width());
    QCOMPARE(dialog.grid()->button(5)->geometry().right(), 80 + 5 * 82 + 79);
    dialog.resize(dialog.minimumSizeHint().width(), dialog.height());
    QTest::qWait(10);
    QVERIFY(dialog.grid()->width() < 572);
    // The minimum width depends on fonts and style, so the expected cell is computed from the
    // width the grid really got instead of being written as a number.
    const VariantGrid::Geometry narrow = VariantGrid::geometry(dialog.grid()->width());
    QCOMPARE(dialog.grid()->button(0)->geometry(), QRect(narrow.left, dialog.grid()->top(), narrow.columnwidth, 20));
}

void MidiDialogsTest::browsingToAVariantFile() {
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    // Queued before the click that asks for it. Code and extension are in capitals and must still
    // be recognised.
    answers_->files = {"/Songs dir/MYSTYLE_V11.MID"};
    dialog.browsebutton()->click();
    QCOMPARE(answers_->requests.size(), size_t(1));
    QCOMPARE(answers_->requests[0].filter, QString("MIDI Stylevarianten (*.mid);;All Files (*)"));
    QCOMPARE(answers_->requests[0].suffix, QString("mid"));
    QVERIFY(!answers_->requests[0].save);
    QCOMPARE(dialog.directoryedit()->text(), QString("/Songs dir"));
    // Only the ending V11.MID is cut off; the rest keeps its capitals.
    QCOMPARE(dialog.prefixedit()->text(), QString("MYSTYLE_"));
    QCOMPARE(dialog.GetFullPrefix(), std::string("/Songs dir/MYSTYLE_"));
    QVERIFY(dialog.examplelabel()->text().contains("/Songs dir/MYSTYLE_e21.mid"));
    QVERIFY(host_.messages.empty());

    // Names that end in no variant code, and Cancel, change nothing.
    for (const char* name : {"/Songs dir/ballad.mid", "/a/pop_v17.mid", "/a/pop_x11.mid", "1.mid", ""}) {
        host_.clear();
        answers_->files = {name};
        dialog.browsebutton()->click();
        QCOMPARE(dialog.directoryedit()->text(), QString("/Songs dir"));
        QCOMPARE(dialog.prefixedit()->text(), QString("MYSTYLE_"));
        // The empty name stands for Cancel and stays silent. The others are refused with a
        // message: ballad has no code, v17 lies beyond the six chord variations, x11 starts with
        // an unknown letter, and 1.mid is too short.
        QCOMPARE(host_.messages,
                 std::string(name).empty() ? std::vector<std::string>{} : std::vector<std::string>{Texts::text(59142)});
    }
    // A bare variant file name: no folder, no prefix.
    QVERIFY(dialog.takevariantfile("f22.mid"));
    // The whole name is the code, so nothing remains for either field, and the folder chosen
    // earlier is cleared as well.
    QCOMPARE(dialog.directoryedit()->text(), QString());
    QCOMPARE(dialog.prefixedit()->text(), QString());
}

void MidiDialogsTest::aVariantButtonStartsThePlayerWithoutAShell() {
    // A file name with blanks, quotes and what a shell would run.
    const std::string prefix = path("my \"odd\" $(touch pwned); style_");
    extract(prefix);
    const std::string output = path("args of player.txt");
    // The output path holds blanks and is quoted to stay one word. The placeholder appears once as
    // a word of its own and once inside a word; both must be replaced.
    app_->setmidiplayer({ARGRECORDER, "\"" + output + "\" --play <MIDI> --then=<MIDI>"});
    app_->setplayerchoice({PlayerChoice::Output::program, "", "", ""});
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    QVERIFY(dialog.playbutton()->isChecked());
    dialog.grid()->button(variantindex(9, 1))->click();
    // The program runs as a process of its own, so the test waits for the file it writes rather
    // than expecting it right after the click.
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(output), 10000);
    const QString file = QString::fromStdString(prefix + "f22.mid");
    // Each path arrives as part of a single argument, with its blanks, quotes and dollar sign
    // unchanged. The output path itself is not in the list.
    QCOMPARE(recorded(output), (QStringList{"--play", file, "--then=" + file}));
    QVERIFY(host_.messages.empty());
    // A shell would have run the touch inside the file name. Both the current directory and the
    // test's folder are searched for its result.
    QVERIFY(!fs::exists("pwned"));
    QVERIFY(!fs::exists(path("pwned")));
}

void MidiDialogsTest::aVariantButtonStartsTheSequencerWhenEditing() {
    const std::string prefix = path("seq_");
    extract(prefix);
    const std::string output = path("sequencer.txt");
    // No placeholder: the file comes last.
    app_->setmidisequencer({ARGRECORDER, "\"" + output + "\" /edit"});
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    dialog.editbutton()->click();
    dialog.grid()->button(variantindex(4, 0))->click();
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(output), 10000);
    // Index (4, 0) is i11, the first intro, and its file is appended after the given arguments.
    QCOMPARE(recorded(output), (QStringList{"/edit", QString::fromStdString(prefix + "i11.mid")}));
    // 1 stands for editing, 0 for playing; okKeepsThePrefixAndCancelTheAction checks the same
    // numbers in the settings.
    QCOMPARE(dialog.variantaction, 1);
}

void MidiDialogsTest::whatIsNotChosenOrCannotStartIsSaid() {
    extract(path("pop_"));
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    // Set after the dialog was built: the click must use the current settings, not values
    // remembered at construction.
    app_->setplayerchoice({PlayerChoice::Output::program, "", "", ""});
    app_->setmidiplayer({"", "<MIDI>"});
    dialog.grid()->button(0)->click();
    QCOMPARE(host_.messages, std::vector<std::string>{Texts::text(57648)});
    host_.clear();
    // The sequencer is none by default.
    dialog.editbutton()->click();
    dialog.grid()->button(0)->click();
    // The sequencer has a message of its own, so the user learns which of the two programs is
    // still to be chosen.
    QCOMPARE(host_.messages, std::vector<std::string>{Texts::text(57649)});
    host_.clear();
    app_->setmidisequencer({path("no such program"), "-x <MIDI>"});
    dialog.grid()->button(0)->click();
    // The folder's name has a blank: the line quotes it.
    QCOMPARE(host_.messages, std::vector<std::string>{Texts::text(57650) + "\"" + path("no such program") + "\" -x \"" +
                                                      path("pop_v11.mid") + "\""});
    // A failed start only reports; the dialog stays open for another try.
    QVERIFY(dialog.isVisible());
    QCOMPARE(Texts::text(57650), std::string("Das Programm konnte nicht gestartet werden:\n"));
}

void MidiDialogsTest::thePlaceholderRules() {
    struct Case {
        QString arguments;
        QString file;
        QStringList words;
    };
    const Case cases[] = {
        {"/play", "/m/a.mid", {"/play", "/m/a.mid"}},
        {"<MIDI> <MIDI>", "/m/a.mid", {"/m/a.mid", "/m/a.mid"}},
        {"", "/m/a.mid", {"/m/a.mid"}},
        {"   ", "/m/a.mid", {"/m/a.mid"}},
        {"--file=<MIDI>", "/m/a b.mid", {"--file=/m/a b.mid"}},
        {"\"<MIDI>\"", "/m/a b.mid", {"/m/a b.mid"}},
        {"\"two words\" <MIDI>", "x.mid", {"two words", "x.mid"}},
        // The inserted name is not searched again, and is one word whatever it holds.
        {"<MIDI>", "/m/<MIDI> \"q\";rm x.mid", {"/m/<MIDI> \"q\";rm x.mid"}},
        {"/OPEN /PLAY /CLOSE <MIDI>", "a.mid", {"/OPEN", "/PLAY", "/CLOSE", "a.mid"}},
    };
    // The arguments must be split before the name is inserted. The other way round,
    // "--file=<MIDI>" with "/m/a b.mid" would fall into two words. Without a placeholder the file
    // is added at the end, so empty or blank arguments give just the file.
    for (const Case& c : cases) QCOMPARE(ExternalProgram::arguments(c.arguments, c.file), c.words);
    // A word with a blank is put in quotes, and a quote inside it is written three times, which is
    // how QProcess::splitCommand reads a literal one. The four at the end are such a triple and
    // the closing quote.
    QCOMPARE(ExternalProgram::commandline("vlc", {"--one", "a b.mid", "say \"x\""}),
             QString("vlc --one \"a b.mid\" \"say \"\"\"x\"\"\"\""));
    // The line given back splits into the same words.
    QCOMPARE(QProcess::splitCommand(ExternalProgram::commandline("p", {"a b", "say \"x\"", "c"})),
             (QStringList{"p", "a b", "say \"x\"", "c"}));
    // The defaults: the desktop's own player, no sequencer.
    QCOMPARE(app_->midiplayer().program, std::string("xdg-open"));
    QCOMPARE(app_->midiplayer().arguments, std::string("<MIDI>"));
    QCOMPARE(app_->midisequencer().program, std::string());
    QCOMPARE(app_->midisequencer().arguments, std::string("<MIDI>"));
}

// OK stores prefix and action. Cancel discards the prefix but still stores the action as it was
// last read from the controls. The three dialogs run on the same slot, each starting from what the
// one before left in the settings.
void MidiDialogsTest::okKeepsThePrefixAndCancelTheAction() {
    {
        CMidiPropertiesDlg dialog(*doc_, 2);
        dialog.show();
        dialog.directoryedit()->selectAll();
        QTest::keyClicks(dialog.directoryedit(), "/home/me/styles");
        dialog.prefixedit()->selectAll();
        QTest::keyClicks(dialog.prefixedit(), "rock_");
        dialog.editbutton()->click();
        pressok(dialog);
    }
    QCOMPARE(app_->midiprefix(2), std::string("/home/me/styles/rock_"));
    QCOMPARE(app_->midiaction(), 1);
    // In the settings file at once, not only at exit.
    QSettings settings(QString::fromStdString(path("velmora.ini")), QSettings::IniFormat);
    // Read through a separate QSettings object on the file. The key counts slots from one, so
    // index 2 is Prefix3.
    QCOMPARE(settings.value("MIDI/Prefix3").toString(), QString("/home/me/styles/rock_"));
    {
        CMidiPropertiesDlg dialog(*doc_, 2);
        // The action stored by the first dialog selects the button of the next.
        QVERIFY(dialog.editbutton()->isChecked());
        dialog.show();
        dialog.playbutton()->click();
        // Read with the next edit of a field.
        QTest::keyClicks(dialog.prefixedit(), "x");
        presscancel(dialog);
    }
    // The typed x is gone, yet typing it made the dialog read the play button, so the action below
    // is 0.
    QCOMPARE(app_->midiprefix(2), std::string("/home/me/styles/rock_"));
    QCOMPARE(app_->midiaction(), 0);
    {
        CMidiPropertiesDlg dialog(*doc_, 2);
        dialog.show();
        // Not read from the controls since: Cancel keeps what was read last.
        dialog.editbutton()->click();
        // Closed with no field edited after the click, so the choice of editing was never taken
        // over and the action stays 0.
        dialog.reject();
    }
    QCOMPARE(app_->midiaction(), 0);
}

void MidiDialogsTest::modifyAndCheckGetTheFullPrefix() {
    extract(path("pop_"));
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    std::string prefix;
    answers_->dialogs.push_back([&](QDialog& d) {
        // The cast relies on the preparation being the next dialog to open; the comparison of
        // opened below confirms it by its identifier.
        prefix = static_cast<CPrepareDlg&>(d).m_strPrefix;
        pressok(d);
    });
    dialog.modifybutton()->click();
    QCOMPARE(answers_->opened, std::vector<QString>{"dlg144"});
    QCOMPARE(prefix, path("pop_"));
    // The check runs without showing the preparation; the demo's files give it nothing to say.
    dialog.checkbutton()->click();
    // Still the single entry from before: the check opened no window.
    QCOMPARE(answers_->opened, std::vector<QString>{"dlg144"});
    QCOMPARE(host_.messages, std::vector<std::string>{Texts::text(57712)});
    // Another prefix is taken as typed, before the check.
    host_.clear();
    dialog.prefixedit()->setText("none_");
    dialog.checkbutton()->click();
    // The message names the full prefix: the folder is still the one from the setting, only the
    // file part was replaced.
    QCOMPARE(host_.messages, std::vector<std::string>{Texts::format("doc.novariants", {path("none_")})});
}

void MidiDialogsTest::playerAndSequencerAreChosenInTheOptionsMenu() {
    CMainFrame frame(*app_, &host_);
    // Queued before the menu action, because the dialog opens, runs this function and closes
    // within trigger().
    answers_->dialogs.push_back([](QDialog& d) {
        auto& player = static_cast<CMidiPlayerDlg&>(d);
        QCOMPARE(player.windowTitle(), QString("MIDI Ausgabeprogramm aussuchen"));
        QCOMPARE(player.programedit()->text(), QString("xdg-open"));
        QCOMPARE(player.argumentsedit()->text(), QString("<MIDI>"));
        player.argumentsedit()->setText("--quiet <MIDI>");
        pressok(d);
    });
    frame.action(OptionsMidiPlayer)->trigger();
    QCOMPARE(app_->midiplayer().arguments, std::string("--quiet <MIDI>"));
    // Only the arguments were edited, so the program must come back unchanged.
    QCOMPARE(app_->midiplayer().program, std::string("xdg-open"));

    answers_->files = {"/usr/bin/my sequencer"};
    answers_->dialogs.push_back([this](QDialog& d) {
        auto& sequencer = static_cast<CMidiSequencerDlg&>(d);
        QCOMPARE(sequencer.windowTitle(), QString("MIDI Sequenzer aussuchen"));
        QVERIFY(sequencer.programedit()->text().isEmpty());
        // Browsing fills the program field with the queued file name; the arguments keep their
        // default, as checked after the dialog closes.
        sequencer.browsebutton()->click();
        QCOMPARE(answers_->requests.back().filter, QString("Programme (*)"));
        QCOMPARE(sequencer.programedit()->text(), QString("/usr/bin/my sequencer"));
        pressok(d);
    });
    frame.action(OptionsMidiSequencer)->trigger();
    QCOMPARE(app_->midisequencer().program, std::string("/usr/bin/my sequencer"));
    QCOMPARE(app_->midisequencer().arguments, std::string("<MIDI>"));

    // Emptied and confirmed, the empty values are kept; Cancel keeps what was there.
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CMidiPlayerDlg&>(d).programedit()->clear();
        static_cast<CMidiPlayerDlg&>(d).argumentsedit()->clear();
        pressok(d);
    });
    frame.action(OptionsMidiPlayer)->trigger();
    // An empty program is a valid choice and must not fall back to the default xdg-open.
    QCOMPARE(app_->midiplayer().program, std::string());
    QCOMPARE(app_->midiplayer().arguments, std::string());
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CMidiSequencerDlg&>(d).programedit()->setText("other");
        presscancel(d);
    });
    frame.action(OptionsMidiSequencer)->trigger();
    // The cancelled dialog had "other" in its field; the program confirmed earlier must survive.
    QCOMPARE(app_->midisequencer().program, std::string("/usr/bin/my sequencer"));
    QCOMPARE(answers_->opened, (std::vector<QString>{"dlg132", "dlg133", "dlg132", "dlg133"}));
}

void MidiDialogsTest::theViewsMidiButtonOpensThePropertiesWithoutAStyle() {
    CMainFrame frame(*app_, &host_);
    // Started with no style name, so the button has to work from the settings alone.
    QVERIFY(frame.startup(""));
    UpdateCounter counter;
    frame.document().addobserver(&counter);
    answers_->dialogs.push_back([this](QDialog& d) {
        auto& properties = static_cast<CMidiPropertiesDlg&>(d);
        // Index 1 starts with sty2_ in the test's folder, although no prefix was set here.
        QCOMPARE(properties.GetFullPrefix(), path("sty2_"));
        properties.prefixedit()->setText("other_");
        pressok(d);
    });
    frame.view().midibutton(1)->click();
    QCOMPARE(answers_->opened, std::vector<QString>{"dlg131"});
    QCOMPARE(app_->midiprefix(1), path("other_"));
    // Confirming the dialog must notify the document's observers, or the view would go on showing
    // the old prefix.
    QVERIFY(counter.updates > 0);
    QVERIFY(frame.view().midibutton(1)->property("fulltext").toString().contains("other_"));
    // The counter is a local declared after the frame and so destroyed before it. Unregistered
    // here, it leaves no dangling pointer in the document.
    frame.document().removeobserver(&counter);
}

void MidiDialogsTest::bothSetsNameEveryControl() {
    // With the files in place the grid shows its variant buttons, so they are on screen when the
    // names are checked.
    extract(path("pop_"));
    for (const char* language : {"de", "en"}) {
        // Chosen before the windows are built, so that they are created with the texts of this
        // language.
        Texts::choose(language);
        // Owns the windows of one language and deletes them at the end of the pass, before the
        // next language is chosen.
        std::vector<std::unique_ptr<QDialog>> windows;
        windows.emplace_back(new CMidiPropertiesDlg(*doc_, 0));
        windows.emplace_back(new CMidiPlayerDlg("xdg-open", "<MIDI>", PlayerChoice{}, {}));
        windows.emplace_back(new CMidiSequencerDlg("", "<MIDI>"));
        for (const auto& window : windows) {
            window->show();
            QVERIFY2(unnamedwidgets(window.get()).isEmpty(), qPrintable(unnamedwidgets(window.get()).join(", ")));
            QVERIFY2(missingtexts(window.get()).isEmpty(), qPrintable(missingtexts(window.get()).join(", ")));
            window->hide();
        }
    }
    // The last pass left English chosen, so the exact English texts can be compared.
    CMidiPropertiesDlg english(*doc_, 0);
    QCOMPARE(english.windowTitle(), QString("MIDI Properties"));
    QCOMPARE(english.modifybutton()->text(), QString("&Modify"));
    QCOMPARE(english.checkbutton()->text(), QString("&Check"));
    QVERIFY(english.examplelabel()->text().startsWith("e.g. "));
    QCOMPARE(english.findChild<QLabel*>("emptynote")->text(), QString("* marks tracks that are empty"));
    CMidiPlayerDlg player("", "", PlayerChoice{}, {});
    QCOMPARE(player.windowTitle(), QString("Choose MIDI Player"));
    // Compared character by character, the two blanks before "against" included.
    QCOMPARE(player.findChild<QLabel*>("note")->text(),
             QString("Use <MIDI> as placeholder for the midi filename. The placeholder will be replaced  against the "
                     "correct filename at latest possible moment."));
}

// Supplies main(). The generated moc code is included after it because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(MidiDialogsTest)
#include "test_mididialogs.moc"
