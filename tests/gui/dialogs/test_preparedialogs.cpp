// The preparation of a slot's variant files, on files extracted from the demo style: each button asks
// first or opens its dialog, then runs its editing tool over the files the lists choose; the files
// change as the tool says, all of them or none; the check's report appears. And the dialogs of the
// buttons: renumbering, the style name, the note replacement list and its entries, the note lengths.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/FileKind.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/dialogs/CInformationDlg.h"
#include "gui/dialogs/CNoteLengthDlg.h"
#include "gui/dialogs/CPrepareDlg.h"
#include "gui/dialogs/CRenumberDlg.h"
#include "gui/dialogs/CReplaceListDlg.h"
#include "gui/dialogs/CReplaceNoteDlg.h"
#include "gui/dialogs/CStyleNameDlg.h"
#include "gui/dialogs/CTempoDlg.h"
#include "gui/dialogs/NoteNames.h"
#include "keyboard/ResourcePath.h"
#include "midi/support/MidiRecorder.h"
#include "midi/support/SmfBytes.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"
#include "tools/NameProbe.h"
#include "tools/ReplacementList.h"
#include "tools/TempoProbe.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// A variant file of a conductor track (tempo and the name "Hand") and the given tracks, in hex.
std::string variantfile(const std::string& conductor, std::initializer_list<std::string> tracks) {
    // The caller's conductor bytes follow the name event directly, so they must begin with their
    // own delta time. The end of each track is appended here and must not be in the hex text. The
    // conductor becomes the first track, so the first of the given tracks appears as track 2 in
    // the recorded events.
    std::vector<Bytes> all{catbytes({hexbytes("00 FF 03 04 48 61 6E 64 " + conductor), endoftrackbytes()})};
    for (const std::string& t : tracks) all.push_back(catbytes({hexbytes(t), endoftrackbytes()}));
    const Bytes bytes = smfbytes(1, 192, all);
    return std::string(bytes.begin(), bytes.end());
}

// Every event of the file, "track@time event", control changes as such.
Lines eventsof(const std::string& path) {
    // The control flag has to be set before read(), since the events are recorded while reading.
    // Channels are recorded from 0: the drums of channel 10 appear as "noteon 9 ".
    Recorder<MidiFile> reader(path.c_str(), nullptr, BufferedFile::readmode);
    reader.flags = MidiFile::genericcontrol;
    // A failed read leaves a line of its own in the result, so that comparing whole event lists
    // shows it instead of comparing two short lists.
    if (!reader.read()) reader.lines.push_back("read failed");
    return reader.lines;
}

// Keeps the lines that contain the part, in file order. It is a plain substring search, so callers
// end a number with a blank: "noteon 9 36 " finds key 36 alone, and "control 9 7 " does not also
// find controllers 70 to 79.
Lines matching(const Lines& lines, const std::string& part) {
    Lines out;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

// Turns a variant's index from 0 into the short code used in its file name: 0 gives "v11" (Var1
// CV1), and Intro1 CV2 gives "i12".
std::string code(int variant) {
    return variantcode(indexvariation(variant), indexchordvariation(variant));
}

}  // namespace

// Qt Test calls init() before and cleanup() after every test slot, so each test starts from
// freshly extracted files and may overwrite or spoil them. Dialogs are answered by handlers queued
// in answers_, and questions by host_.confirmanswers; both must be set before the click that opens
// them.
class PrepareDialogsTest : public DocumentFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theListsChooseFilesAndChannels();
    void controllersAreRemovedInEveryFileAfterTheQuestion();
    void programsAreRemovedInAll36Files();
    void channelsAreRenumberedAfterTheQuestionOfTheirDialog();
    void theTempoComesFromTheFilesAndGoesIntoTheChosenOnes();
    void theNameIsProbedAndTakesTenCharacters();
    void notesAreReplacedAndTheListIsKept();
    void noteLengthsChangeWithinTheRange();
    void aFileThatFailsChangesNoFile();
    void theCheckShowsItsReport();
    void theCheckOfCleanOrMissingFiles();
    void replacementListEditing();
    void replacementListFiles();
    void aFifoForAReplacementListBlocksNothing();
    void noteNamesAndTheReplacementDialog();
    void noteLengthValueTexts();
    void noteLengthRangeFields();
    void bothSetsNameEveryControl();

private:
    // The index counts from 0 through the variations: 0 to 5 are Var1 CV1 to CV6, and 6 is Var2
    // CV1.
    std::string file(int variant) const { return prefix_ + code(variant) + ".mid"; }
    // Every variant file's bytes.
    std::vector<std::string> snapshot() const;

    // The full path up to the variant's code, in the test's own folder; the dialogs under test get
    // the same prefix.
    std::string prefix_;
    // Handlers for the dialogs that open, file names for the file dialogs, and the record of what
    // was opened and requested.
    std::unique_ptr<ScriptedAnswers> answers_;
};

// The order matters: the prefix must be set before the conversion, which writes its files there,
// and the style must be in the folder before it is opened. A check that fails here keeps the test
// slot itself from running.
void PrepareDialogsTest::init() {
    // The settings lie in a subfolder of the test's folder, so the replacement list kept beside
    // them becomes settings/lastrepl.rpl, apart from the variant files.
    startdocument("prepare_", false, "settings/velmora.ini");
    prefix_ = path("pop_");
    app_->setmidiprefix(0, prefix_);
    fs::copy_file(resourcefile("demo.sty"), path("demo.sty"));
    QVERIFY(doc_->OnOpenDocument(path("demo.sty")));
    doc_->ConvertStyleToMidi();
    for (int k = 0; k < stylevariants; ++k) QVERIFY(fs::exists(file(k)));
    // Drops what opening and converting reported, because the tests compare the host's messages as
    // a whole list.
    host_.clear();
    answers_ = std::make_unique<ScriptedAnswers>();
}

// Releases in the reverse order of init(): the answers first, then the document.
void PrepareDialogsTest::cleanup() {
    answers_.reset();
    enddocument();
}

// Files are taken in index order, so element k belongs to file(k), and comparing two snapshots as
// a whole shows whether any variant file changed by even one byte.
std::vector<std::string> PrepareDialogsTest::snapshot() const {
    std::vector<std::string> files;
    for (int k = 0; k < stylevariants; ++k) files.push_back(readbytes(file(k)));
    return files;
}

void PrepareDialogsTest::theListsChooseFilesAndChannels() {
    CPrepareDlg dialog(*doc_, prefix_);
    QCOMPARE(dialog.windowTitle(), QString("MIDI Varianten präparieren"));
    // One entry for all channels and sixteen single ones, so the list index equals the channel
    // number as the user counts it: 0 is all, 10 is the drums.
    QCOMPARE(dialog.channelbox()->count(), 17);
    QCOMPARE(dialog.channelbox()->itemText(0), QString("alle:1-16"));
    QCOMPARE(dialog.channelbox()->itemText(10), QString("DRUM:10"));
    QCOMPARE(dialog.channelbox()->itemText(16), QString("16"));
    // Index 0 means all here too, so the list index is one above the variation's index from 0:
    // Intro1 is entry 5 and variation 4.
    QCOMPARE(dialog.variationbox()->count(), 11);
    QCOMPARE(dialog.variationbox()->itemText(0), QString("alle"));
    QCOMPARE(dialog.variationbox()->itemText(5), QString("Intro1"));
    QCOMPARE(dialog.chordvariationbox()->itemText(6), QString("CV6"));
    // The tools' buttons by number: 1047 controllers, 1048 programs, 1049 channels, 1050 tempo,
    // 1051 style name, 1052 note replacement, 1053 note lengths.
    for (int control = 1047; control <= 1053; ++control) QVERIFY(dialog.button(control) != nullptr);
    // The dialog is shown first because isVisible() is false for any child of a window that is not
    // shown, which would make the next check pass without meaning.
    dialog.show();
    QVERIFY(!dialog.cancelbutton()->isVisible());

    // Only Intro1 CV2 takes the new tempo.
    const std::vector<std::string> before = snapshot();
    dialog.variationbox()->setCurrentIndex(5);
    dialog.chordvariationbox()->setCurrentIndex(2);
    // Queued before the click, since the click opens the dialog and returns after the tool has
    // run. The tempo list starts at mintempo, so the index of a tempo is the tempo less mintempo.
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CTempoDlg&>(d).list()->setCurrentIndex(90 - CTempoDlg::mintempo);
        pressok(d);
    });
    dialog.button(1050)->click();
    // The members hold the list indexes, with 0 for all, and not the variation's index from 0.
    QCOMPARE(dialog.m_nVariation, 5);
    QCOMPARE(dialog.m_nChordVariation, 2);
    // Counts the files the tool went over. It stays at -1 as long as no run has started, which the
    // cancelled dialogs below rely on.
    QCOMPARE(dialog.processedcount, 1);
    const std::vector<std::string> after = snapshot();
    for (int k = 0; k < stylevariants; ++k) {
        if (code(k) == "i12") {
            QVERIFY(after[static_cast<size_t>(k)] != before[static_cast<size_t>(k)]);
            TempoProbe probe;
            // The tempo is read back from the file itself, so the check does not depend on what
            // the dialog reports.
            QVERIFY(probe.probe(file(k)));
            QCOMPARE(probe.bpm(), 90);
        } else {
            QVERIFY2(after[static_cast<size_t>(k)] == before[static_cast<size_t>(k)], code(k).c_str());
        }
    }
    QVERIFY(host_.messages.empty());
    // Chord variation 6 of an intro is no file at all.
    dialog.chordvariationbox()->setCurrentIndex(6);
    answers_->dialogs.push_back([](QDialog& d) { pressok(d); });
    dialog.button(1050)->click();
    // Exactly one message, naming the prefix, and no file touched: a choice that matches no file
    // is reported and does not pass as a successful run over nothing.
    QCOMPARE(host_.messages, std::vector<std::string>{Texts::format("doc.novariants", {prefix_})});
    QCOMPARE(snapshot(), after);
}

void PrepareDialogsTest::controllersAreRemovedInEveryFileAfterTheQuestion() {
    // Drum track: volume 90 at the start, 60 in measure 3.
    writebytes(file(0), variantfile("00 FF 51 03 09 27 C0", {"00 B9 07 5A  00 99 24 64  60 89 24 40  "
                                                             "86 00 B9 07 3C  00 99 24 64  60 89 24 40"}));
    // Taken after the hand-made file is written, so that it counts as part of the unchanged state.
    const std::vector<std::string> before = snapshot();
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    // Cancel in the question: nothing runs.
    dialog.button(1047)->click();
    // With no answer queued in confirmanswers the question counts as cancelled. The later click
    // queues true and runs.
    QCOMPARE(host_.confirmations, std::vector<std::string>{"Kontroller in MIDI Dateien löschen starten?"});
    QCOMPARE(dialog.processedcount, -1);
    QCOMPARE(snapshot(), before);

    host_.confirmanswers = {true};
    dialog.button(1047)->click();
    // Both lists still stand at their first entry, all, so the run covers the whole set of 36
    // files.
    QCOMPARE(dialog.processedcount, 36);
    // Track 2, tick 0, channel 10, controller 7, value 90: the value at the start stays, and the
    // later change to 60 is gone.
    const Lines volumes = matching(eventsof(file(0)), "control 9 7 ");
    QCOMPARE(volumes, Lines{"2@0 control 9 7 90"});
    // The file written above holds no controller 10, so this line comes from the tool itself,
    // which puts the controller at 64 at the start of the track.
    QCOMPARE(matching(eventsof(file(0)), "control 9 10 "), Lines{"2@0 control 9 10 64"});
    QVERIFY(host_.messages.empty());
}

void PrepareDialogsTest::programsAreRemovedInAll36Files() {
    // Bass: a program at the start and another in the middle.
    writebytes(file(7), variantfile("00 FF 51 03 09 27 C0", {"00 BB 00 00  00 CB 21  00 9B 28 64  60 8B 28 40  "
                                                             "83 00 CB 22  00 9B 28 64  60 8B 28 40"}));
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    host_.confirmanswers = {true};
    dialog.button(1048)->click();
    QCOMPARE(host_.confirmations, std::vector<std::string>{Texts::text(57711)});
    QCOMPARE(dialog.processedcount, 36);
    // Hex 21 is program 33 at tick 0 and stays; the later program, hex 22 or 34, is removed.
    QCOMPARE(matching(eventsof(file(7)), "program 11 "), Lines{"2@0 program 11 33"});
    // Controller 0 is the bank select that goes with the program at the start, so it has to
    // survive together with it.
    QCOMPARE(matching(eventsof(file(7)), "control 11 0 "), Lines{"2@0 control 11 0 0"});
}

void PrepareDialogsTest::channelsAreRenumberedAfterTheQuestionOfTheirDialog() {
    // The notes are recorded before the tool runs, as the measure for what has moved and what has
    // stayed.
    const Lines drums = matching(eventsof(file(0)), "noteon 9 ");
    const Lines bass = matching(eventsof(file(0)), "noteon 11 ");
    QVERIFY(!drums.empty());
    QVERIFY(!bass.empty());
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    // Channel 12 only: its messages move to channel 3, the drums' would move but are not chosen.
    dialog.channelbox()->setCurrentIndex(12);
    // Entry 1 is Var1 with all its chord variations, which makes the six files counted below.
    dialog.variationbox()->setCurrentIndex(1);
    answers_->dialogs.push_back([this](QDialog& d) {
        auto& renumber = static_cast<CRenumberDlg&>(d);
        // List n holds the new channel of channel n, both counted from 0. They start out pointing
        // at themselves, so an untouched list moves nothing.
        QCOMPARE(renumber.list(0)->currentIndex(), 0);
        QCOMPARE(renumber.list(15)->currentIndex(), 15);
        QCOMPARE(renumber.list(9)->itemText(9), QString("10 (DRUM)"));
        // Index 2 in list 11 sends channel 12 to channel 3; index 0 in list 9 would send channel
        // 10 to channel 1.
        renumber.list(11)->setCurrentIndex(2);
        renumber.list(9)->setCurrentIndex(0);
        // Cancel in the question keeps the dialog open with its choices.
        pressok(d);
        QVERIFY(d.isVisible());
        QCOMPARE(renumber.list(11)->currentIndex(), 2);
        QCOMPARE(host_.confirmations, std::vector<std::string>{"Umnummerieren der MIDI Kanäle starten?"});
        // The first OK met a question without a queued answer, which cancels. Now the answer is
        // there, so the second OK passes the question and closes the dialog.
        host_.confirmanswers = {true};
        pressok(d);
        QVERIFY(!d.isVisible());
    });
    dialog.button(1049)->click();
    QCOMPARE(dialog.processedcount, 6);
    QCOMPARE(matching(eventsof(file(0)), "noteon 11 "), Lines{});
    // Equal counts show that no bass note was lost on the way and that channel 3 had no notes
    // before.
    QCOMPARE(matching(eventsof(file(0)), "noteon 2 ").size(), bass.size());
    // The drums' choice is not applied, and that is no failure.
    QCOMPARE(matching(eventsof(file(0)), "noteon 9 "), drums);
    QCOMPARE(host_.messages, std::vector<std::string>{});
    QCOMPARE(matching(eventsof(file(0)), "noteon 9 "), drums);
    // Var2 was not chosen.
    QVERIFY(!matching(eventsof(file(6)), "noteon 11 ").empty());
}

void PrepareDialogsTest::theTempoComesFromTheFilesAndGoesIntoTheChosenOnes() {
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    // A value no tempo can have, so the comparison fails if the handler never ran.
    int preset = -1;
    answers_->dialogs.push_back([&](QDialog& d) {
        preset = static_cast<CTempoDlg&>(d).tempo();
        presscancel(d);
    });
    dialog.button(1050)->click();
    // The tempo the dialog proposes is probed from the variant files, here the one the demo style
    // was extracted with.
    QCOMPARE(preset, 104);
    QCOMPARE(dialog.processedcount, -1);
    // The first file has 250 beats per minute: the dialog opens at 240.
    writebytes(file(0), variantfile("00 FF 51 03 03 A9 80", {"00 99 24 64  60 89 24 40"}));
    // The tempo event holds hex 03A980, 240000 microseconds a quarter: 60000000 / 240000 = 250,
    // which is above the end of the list. OK without touching the list then writes the limited
    // value.
    answers_->dialogs.push_back([&](QDialog& d) {
        preset = static_cast<CTempoDlg&>(d).tempo();
        pressok(d);
    });
    dialog.button(1050)->click();
    QCOMPARE(preset, 240);
    QCOMPARE(dialog.processedcount, 36);
    // File 0 is among them, so its 250 is lowered to 240 as well.
    for (int k = 0; k < stylevariants; ++k) {
        TempoProbe probe;
        QVERIFY(probe.probe(file(k)));
        QCOMPARE(probe.bpm(), 240);
    }
    // One tempo event and no more: the new tempo takes the place of the old one and is not added
    // beside it.
    QCOMPARE(matching(eventsof(file(3)), "tempo ").size(), size_t(1));
}

void PrepareDialogsTest::theNameIsProbedAndTakesTenCharacters() {
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    answers_->dialogs.push_back([this](QDialog& d) {
        auto& name = static_cast<CStyleNameDlg&>(d);
        QCOMPARE(name.nameedit()->text(), QString("Pop Groove"));
        name.nameedit()->clear();
        // Typed key by key so that the field's own limit applies: of the twelve characters the
        // last two are not taken.
        QTest::keyClicks(name.nameedit(), "Neue Ballade");
        QCOMPARE(name.nameedit()->text(), QString("Neue Balla"));
        // Ten characters, but eleven bytes in UTF-8. The field takes the text and OK refuses it,
        // so what fits into the field is not necessarily accepted as a name.
        name.nameedit()->setText(QString::fromUtf8("Südsee Pop"));
        pressok(d);
        QVERIFY(d.isVisible());
        QCOMPARE(host_.messages, std::vector<std::string>{Texts::format("dialog.maxchars", {10})});
        // The refused dialog is still open, so the same handler can correct the name and press OK
        // again.
        name.nameedit()->setText("Neu");
        pressok(d);
    });
    dialog.button(1051)->click();
    QCOMPARE(dialog.processedcount, 36);
    for (int k = 0; k < stylevariants; ++k) {
        NameProbe probe;
        QVERIFY(probe.probe(file(k)));
        QCOMPARE(probe.name(), std::string("Neu"));
    }
    // A probed name longer than ten characters shows whole and is refused.
    CStyleNameDlg probed(host_, "Eleven char");
    QCOMPARE(probed.nameedit()->text(), QString("Eleven char"));
    probed.show();
    // Drops the message of the first dialog, so that the count below is this dialog's refusal
    // alone.
    host_.clear();
    pressok(probed);
    QVERIFY(probed.isVisible());
    QCOMPARE(host_.messages.size(), size_t(1));
}

void PrepareDialogsTest::notesAreReplacedAndTheListIsKept() {
    // Both keys are counted beforehand because the kicks will be added to the snares already
    // there.
    const Lines kicks = matching(eventsof(file(0)), "noteon 9 36 ");
    const Lines snares = matching(eventsof(file(0)), "noteon 9 38 ");
    QVERIFY(!kicks.empty());
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    answers_->dialogs.push_back([this](QDialog& d) {
        auto& list = static_cast<CReplaceListDlg&>(d);
        QCOMPARE(list.listbox()->count(), 0);
        QVERIFY(!list.button(1070)->isEnabled());
        // The entry dialog opens from within the list dialog, while this handler is still running,
        // so its handler is queued here, just before the click on the append button.
        answers_->dialogs.push_front([](QDialog& entry) {
            auto& note = static_cast<CReplaceNoteDlg&>(entry);
            // A new entry starts as channel 10, key 36 on both sides; changing the new key to 38
            // is enough for kick to snare.
            QCOMPARE(note.oldchannelbox()->currentIndex(), 9);
            QCOMPARE(note.oldnotebox()->currentIndex(), 36);
            note.newnotebox()->setCurrentIndex(38);
            pressok(entry);
        });
        list.button(1072)->click();
        QCOMPARE(list.listbox()->count(), 1);
        QCOMPARE(list.listbox()->item(0)->text(), QString("Kanal 10 Note #36 (C2) -> Kanal 10 Note #38 (D2)"));
        pressok(d);
    });
    host_.confirmanswers = {true};
    dialog.button(1052)->click();
    // The list dialog comes first and the entry dialog second, in the order they opened.
    QCOMPARE(answers_->opened, (std::vector<QString>{"dlg152", "dlg154"}));
    QCOMPARE(host_.confirmations, std::vector<std::string>{"Notennummern in MIDI Dateien ersetzen starten?"});
    QCOMPARE(matching(eventsof(file(0)), "noteon 9 36 "), Lines{});
    // Each kick must come back as one snare note, so the new count is the sum of the two old ones.
    QCOMPARE(matching(eventsof(file(0)), "noteon 9 38 ").size(), kicks.size() + snares.size());
    // Kept beside the settings, and there again the next time; Cancel keeps the edited list too.
    const std::string kept = path("settings/lastrepl.rpl");
    QCOMPARE(app_->lastreplacementsource(), kept);
    // The file counts channels from 1, while the list in memory counts from 0: {9, 36, 9, 38} is
    // written as 10:36 -> 10:38.
    QCOMPARE(readbytes(kept), std::string("10:36 -> 10:38\n"));
    const std::vector<std::string> before = snapshot();
    answers_->dialogs.push_back([this](QDialog& d) {
        auto& list = static_cast<CReplaceListDlg&>(d);
        QCOMPARE(list.listbox()->count(), 1);
        QCOMPARE(list.listbox()->currentRow(), 0);
        // Button 1071 empties the whole list before the dialog is cancelled.
        list.button(1071)->click();
        presscancel(d);
    });
    dialog.button(1052)->click();
    QCOMPARE(readbytes(kept), std::string());
    QCOMPARE(snapshot(), before);
    // Still the one question of the first run: a cancelled list dialog does not get as far as
    // asking.
    QCOMPARE(host_.confirmations.size(), size_t(1));
}

void PrepareDialogsTest::noteLengthsChangeWithinTheRange() {
    const Lines before = eventsof(file(0));
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    // Entry 1 in both lists is Var1 CV1, so the run covers file(0) alone.
    dialog.variationbox()->setCurrentIndex(1);
    dialog.chordvariationbox()->setCurrentIndex(1);
    // Only notes of at most one unit: there are none.
    answers_->dialogs.push_back([](QDialog& d) {
        auto& lengths = static_cast<CNoteLengthDlg&>(d);
        QTest::keyClicks(lengths.valueedit(), "50%");
        lengths.maxedit()->setText("1");
        pressok(d);
    });
    dialog.button(1053)->click();
    // Read and changed files are counted apart: one file was gone through, and none needed writing
    // because no note was short enough.
    QCOMPARE(dialog.processedcount, 1);
    QCOMPARE(dialog.changedcount, 0);
    QCOMPARE(eventsof(file(0)), before);
    // The status pane says so, as the console program would.
    QCOMPARE(host_.statuses.back(), std::string("1 Varianten-Dateien gelesen, keine musste geändert werden"));
    // Half as long, the drums only.
    dialog.channelbox()->setCurrentIndex(10);
    answers_->dialogs.push_back([](QDialog& d) {
        auto& lengths = static_cast<CNoteLengthDlg&>(d);
        // The field opens with "100%", which has to go before the new value is typed.
        lengths.valueedit()->clear();
        QTest::keyClicks(lengths.valueedit(), "50%");
        pressok(d);
    });
    dialog.button(1053)->click();
    QCOMPARE(dialog.changedcount, 1);
    QCOMPARE(host_.statuses.back(), std::string("1 von 1 Varianten-Dateien geändert"));
    const Lines after = eventsof(file(0));
    // The notes must begin where they did, on every channel; the tool may move their ends and
    // nothing else. Of those, the drums' ends move and the bass keeps its own, because channel 10
    // alone is chosen.
    QCOMPARE(matching(after, "noteon"), matching(before, "noteon"));
    QVERIFY(matching(after, "noteoff 9 ") != matching(before, "noteoff 9 "));
    QCOMPARE(matching(after, "noteoff 11 "), matching(before, "noteoff 11 "));
}

// All or nothing: a file that cannot be read stops the run, names itself, and no file is changed.
void PrepareDialogsTest::aFileThatFailsChangesNoFile() {
    // Both lists stay at all, so this unreadable file belongs to the run together with 35 good
    // ones, which must come out untouched too.
    writebytes(file(23), "MThd\x00\x00\x00\x06\x00\x01\x00\x02\x00\xC0MTrk\x00\x00\x01\x00\x00\xFF");
    const std::vector<std::string> before = snapshot();
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CTempoDlg&>(d).list()->setCurrentIndex(10);
        pressok(d);
    });
    dialog.button(1050)->click();
    QCOMPARE(snapshot(), before);
    QCOMPARE(host_.messages.size(), size_t(1));
    // Only the start is compared, the numbered text with the file's name; the reason for the
    // failure follows it.
    QVERIFY(host_.messages[0].rfind(Texts::format(57709, {file(23)}), 0) == 0);
    // Looks for remains of the stopped run: beside variant files, styles, backups and folders,
    // nothing may be left in the test's folder.
    for (const auto& entry : fs::directory_iterator(folder_))
        QVERIFY2(entry.path().extension() == ".mid" || entry.path().extension() == ".sty" ||
                     entry.path().extension() == ".bak" || entry.is_directory(),
                 entry.path().c_str());
}

void PrepareDialogsTest::theCheckShowsItsReport() {
    // Var1 CV1's drums moved to channel 1, which the style ignores.
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    dialog.variationbox()->setCurrentIndex(1);
    dialog.chordvariationbox()->setCurrentIndex(1);
    // Makes the fault the check is to find, with the renumbering tool itself: index 0 in list 9
    // moves the drums to channel 1.
    answers_->dialogs.push_back([this](QDialog& d) {
        static_cast<CRenumberDlg&>(d).list(9)->setCurrentIndex(0);
        host_.confirmanswers = {true};
        pressok(d);
    });
    dialog.button(1049)->click();
    QCOMPARE(dialog.changedcount, 1);

    // A new dialog with its lists at all, so the check covers the whole set and not just Var1 CV1.
    // It is never shown; the check works without that.
    CPrepareDlg hidden(*doc_, prefix_);
    // The handler copies the texts out while the report dialog is open, and they are compared
    // after it has closed.
    std::string heading, text, title;
    answers_->dialogs.push_back([&](QDialog& d) {
        auto& information = static_cast<CInformationDlg&>(d);
        heading = information.heading()->text().toStdString();
        text = information.text()->toPlainText().toStdString();
        title = information.windowTitle().toStdString();
        pressok(d);
    });
    hidden.SuitabilityCheck();
    QCOMPARE(answers_->opened.back(), QString("dlg150"));
    QCOMPARE(heading, std::string("Prüfe MIDI Dateien auf Tauglichkeit zur Stylekonvertierung"));
    QCOMPARE(title, std::string("Information"));
    QVERIFY2(text.find("Warnung in " + file(0) + ": Kanal  1 wird verwendet, das bei Konvertierung ignoriert wird.") !=
                 std::string::npos,
             text.c_str());
    // One warning in total: the other 35 files give none.
    QVERIFY(text.find("Fehler: 0   Warnungen: 1") != std::string::npos);
    QVERIFY(host_.messages.empty());
    // The check writes nothing.
    QCOMPARE(hidden.changedcount, 0);

    // A file that cannot be read: 57709 first, then what was found so far.
    writebytes(file(35), "MThd\x00\x00\x00\x06\x00\x01\x00\x02\x00\xC0MTrk\x00\x00\x01\x00\x00\xFF");
    // The same variable is filled again, so the checks below see the second report and not the
    // first.
    answers_->dialogs.push_back([&](QDialog& d) {
        text = static_cast<CInformationDlg&>(d).text()->toPlainText().toStdString();
        pressok(d);
    });
    hidden.SuitabilityCheck();
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(host_.messages[0].rfind(Texts::format(57709, {file(35)}), 0) == 0);
    // File 35 is the last index. The warning about file 0 must still be in the report, beside the
    // error of the file that could not be read.
    QVERIFY(text.find(file(0)) != std::string::npos);
    QVERIFY(text.find("Fehler in " + file(35)) != std::string::npos);
}

void PrepareDialogsTest::theCheckOfCleanOrMissingFiles() {
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.SuitabilityCheck();
    // With nothing to complain about no report dialog opens, just a message.
    QVERIFY(answers_->opened.empty());
    QCOMPARE(host_.messages, std::vector<std::string>{"Alle Dateien sehen gut aus, keine Beschwerden."});
    // No file at all is nothing to praise.
    host_.clear();
    CPrepareDlg none(*doc_, path("none_"));
    none.SuitabilityCheck();
    QCOMPARE(host_.messages, std::vector<std::string>{Texts::format("doc.novariants", {path("none_")})});
    Texts::choose("en");
    host_.clear();
    // The dialog was built under the German set and still answers in English: this message is
    // looked up when the check runs, not when the dialog is built.
    dialog.SuitabilityCheck();
    QCOMPARE(host_.messages, std::vector<std::string>{"All files look ok, can't complain."});
}

void PrepareDialogsTest::replacementListEditing() {
    ReplacementList list;
    // Old channel, old key, new channel, new key, with channels from 0; the dialog shows them from
    // 1, so 9 reads as channel 10.
    list.append({9, 36, 9, 38});
    list.append({9, 40, 10, 40});
    // The dialog edits this very list and no copy, which is why the test can look at list after
    // each click. The list has to outlive the dialog.
    CReplaceListDlg dialog(list, *doc_);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Noten ersetzen"));
    QCOMPARE(dialog.listbox()->count(), 2);
    QCOMPARE(dialog.listbox()->currentRow(), 0);
    QCOMPARE(dialog.listbox()->item(1)->text(), QString("Kanal 10 Note #40 (E2) -> Kanal 11 Note #40 (E2)"));
    // Queues an answer for the next entry dialog. The keys are captured by value because the
    // handler runs after this function has returned.
    auto entry = [this](int oldnote, int newnote) {
        answers_->dialogs.push_back([=](QDialog& d) {
            static_cast<CReplaceNoteDlg&>(d).oldnotebox()->setCurrentIndex(oldnote);
            static_cast<CReplaceNoteDlg&>(d).newnotebox()->setCurrentIndex(newnote);
            pressok(d);
        });
    };
    // Inserted at the selected line.
    dialog.listbox()->setCurrentRow(1);
    entry(50, 51);
    dialog.button(1069)->click();
    // The old keys are now 36, 50, 40: the new entry took place 1 and pushed 40 down.
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.get(1)->oldnote, 50);
    QCOMPARE(dialog.listbox()->currentRow(), 1);
    // Without a selection: appended, and the first line selected.
    dialog.listbox()->setCurrentRow(-1);
    entry(60, 61);
    dialog.button(1069)->click();
    // The old keys are now 36, 50, 40, 60.
    QCOMPARE(list.get(3)->oldnote, 60);
    QCOMPARE(dialog.listbox()->currentRow(), 0);
    // Appended: the last line selected.
    entry(70, 71);
    dialog.button(1072)->click();
    QCOMPARE(list.count(), 5);
    QCOMPARE(dialog.listbox()->currentRow(), 4);
    // A cancelled entry changes nothing.
    answers_->dialogs.push_back([](QDialog& d) { presscancel(d); });
    dialog.button(1072)->click();
    QCOMPARE(list.count(), 5);
    // Removing the last line selects the new last one; a middle one keeps its place.
    dialog.button(1070)->click();
    QCOMPARE(list.count(), 4);
    QCOMPARE(dialog.listbox()->currentRow(), 3);
    dialog.listbox()->setCurrentRow(1);
    dialog.button(1070)->click();
    // Button 1070 took 50 out of 36, 50, 40, 60, so 40 moved up into the selected place.
    QCOMPARE(list.get(1)->oldnote, 40);
    QCOMPARE(dialog.listbox()->currentRow(), 1);
    // A double click edits its line.
    answers_->dialogs.push_back([](QDialog& d) {
        auto& note = static_cast<CReplaceNoteDlg&>(d);
        // The entry dialog opens with the line's own values, not with the defaults of a new entry.
        QCOMPARE(note.oldnotebox()->currentIndex(), 40);
        QCOMPARE(note.newchannelbox()->currentIndex(), 10);
        note.newchannelbox()->setCurrentIndex(11);
        pressok(d);
    });
    // Called directly, with the number of the line, in place of the double click.
    dialog.edit(1);
    QCOMPARE(list.get(1)->newchannel, 11);
    QCOMPARE(dialog.listbox()->item(1)->text(), QString("Kanal 10 Note #40 (E2) -> Kanal 12 Note #40 (E2)"));
    dialog.button(1071)->click();
    QCOMPARE(list.count(), 0);
    QCOMPARE(dialog.listbox()->count(), 0);
    // With no line left there is nothing to remove, so the button is switched off again.
    QVERIFY(!dialog.button(1070)->isEnabled());
}

void PrepareDialogsTest::replacementListFiles() {
    // The user's own folder; the resource folder's list only while there is none.
    QCOMPARE(app_->replacementfolder(), path("settings/*.rpl"));
    // No settings/lastrepl.rpl exists yet, so reading falls back to the resource folder, while the
    // target for writing is the user's own file already.
    QCOMPARE(app_->lastreplacementsource(), resourcepath("lastrepl.rpl"));
    QCOMPARE(app_->lastreplacementtarget(), path("settings/lastrepl.rpl"));
    ReplacementList list;
    list.append({9, 36, 9, 38});
    CReplaceListDlg dialog(list, *doc_);
    dialog.show();
    const QString saved = QString::fromStdString(path("drums.rpl"));
    answers_->files = {saved};
    dialog.button(1076)->click();
    QCOMPARE(answers_->requests.back().filter, QString("Notenersatz-Definitionen (*.rpl);;All Files (*)"));
    QCOMPARE(answers_->requests.back().start, QString::fromStdString(path("settings/*.rpl")));
    QVERIFY(answers_->requests.back().save);
    QCOMPARE(answers_->requests.back().suffix, QString("rpl"));
    QCOMPARE(readbytes(path("drums.rpl")), std::string("10:36 -> 10:38\n"));
    // The file last saved or loaded becomes the start of the next file dialog, as the loading
    // below shows.
    QCOMPARE(app_->replacementfolder(), path("drums.rpl"));

    // A comment line, a plain entry, one with hexadecimal numbers in both spellings, and one that
    // is no entry. 0x0A is channel 10, stored as 9; $24 is 36; 11 is stored as 10; 0X30 is 48.
    writebytes(path("other.rpl"), "; two entries\n10:40 -> 11:40\n0x0A:$24 -> 11:0X30\nnot a line\n");
    answers_->files = {QString::fromStdString(path("other.rpl"))};
    dialog.button(1075)->click();
    QCOMPARE(answers_->requests.back().start, saved);
    QVERIFY(!answers_->requests.back().save);
    // Loading replaces the list: the entry from before is gone, and the comment and the unreadable
    // line are passed over without a message.
    QCOMPARE(list.count(), 2);
    QCOMPARE(*list.get(1), (ReplacementEntry{9, 36, 10, 48}));
    QCOMPARE(dialog.listbox()->currentRow(), 0);
    QCOMPARE(app_->replacementfolder(), path("other.rpl"));
    QVERIFY(host_.messages.empty());

    // A file that cannot be written or read says so.
    answers_->files = {QString::fromStdString(path("no folder/x.rpl"))};
    dialog.button(1076)->click();
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(host_.messages[0].find(path("no folder/x.rpl")) != std::string::npos);
    host_.clear();
    answers_->files = {QString::fromStdString(path("missing.rpl"))};
    dialog.button(1075)->click();
    QCOMPARE(host_.messages.size(), size_t(1));
    // After a failed load the list is empty; the two entries it held are not kept.
    QCOMPARE(list.count(), 0);
}

void PrepareDialogsTest::aFifoForAReplacementListBlocksNothing() {
    // The list of the last time is a FIFO: the dialog opens at once, empty, after a message.
    const std::string last = path("settings/lastrepl.rpl");
    // The FIFO needs its folder, which may not be there yet; if it is, this does nothing.
    fs::create_directories(path("settings"));
    QCOMPARE(mkfifo(last.c_str(), 0600), 0);
    // The FIFO counts as an existing list, so it is chosen over the one in the resource folder.
    // Opening it for reading would wait for a writer that never comes.
    QCOMPARE(app_->lastreplacementsource(), last);
    QCOMPARE(mkfifo(path("pipe.rpl").c_str(), 0600), 0);
    CPrepareDlg dialog(*doc_, prefix_);
    dialog.show();
    answers_->dialogs.push_back([this, last](QDialog& d) {
        auto& list = static_cast<CReplaceListDlg&>(d);
        // The message is already there when the handler runs, so the list was read, and refused,
        // before the dialog began to be answered.
        QCOMPARE(host_.messages, std::vector<std::string>{last + ": keine gewöhnliche Datei (eine FIFO)"});
        QCOMPARE(list.listbox()->count(), 0);
        // One chosen to be loaded: the same.
        host_.clear();
        answers_->files = {QString::fromStdString(path("pipe.rpl"))};
        list.button(1075)->click();
        QCOMPARE(host_.messages, std::vector<std::string>{path("pipe.rpl") + ": keine gewöhnliche Datei (eine FIFO)"});
        QCOMPARE(list.listbox()->count(), 0);
        // Cleared so that the count after the dialog covers just the attempt to keep the list.
        host_.clear();
        presscancel(d);
    });
    dialog.button(1052)->click();
    QCOMPARE(answers_->opened, std::vector<QString>{"dlg152"});
    // Nor is the list kept in the FIFO's place: it stays, and that is said.
    QCOMPARE(filekind(last), FileKind::fifo);
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(host_.messages[0].rfind(last + ": ", 0) == 0);
    QVERIFY(host_.confirmations.empty());
}

void PrepareDialogsTest::noteNamesAndTheReplacementDialog() {
    struct Case {
        const char* language;
        int note;
        const char* name;
    };
    // The octave is the key divided by 12, less 1: 60 gives 4, 37 gives 2, 127 gives 9, and 0
    // gives -1. The German set calls the note below C an H, the English one a B.
    const Case cases[] = {{"de", 60, "#60 (C4)"}, {"de", 0, "#0 (C-1)"},    {"de", 71, "#71 (H4)"},
                          {"en", 71, "#71 (B4)"}, {"de", 127, "#127 (G9)"}, {"de", 37, "#37 (C#2)"}};
    for (const Case& c : cases) {
        Texts::choose(c.language);
        QCOMPARE(notename(c.note), QString::fromUtf8(c.name));
    }
    Texts::choose("de");
    CReplaceNoteDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("Noten ersetzen"));
    QCOMPARE(dialog.oldnotebox()->count(), 128);
    QCOMPARE(dialog.oldnotebox()->itemText(60), QString("#60 (C4) Mittel-C"));
    QCOMPARE(dialog.oldnotebox()->itemText(59), QString("#59 (H3)"));
    QCOMPARE(dialog.oldchannelbox()->count(), 16);
    QCOMPARE(dialog.oldchannelbox()->itemText(0), QString(" 1 "));
    QCOMPARE(dialog.oldchannelbox()->itemText(3), QString(" 4"));
    QCOMPARE(dialog.oldchannelbox()->itemText(9), QString("10 (DRUM)"));
    QCOMPARE(dialog.newchannelbox()->itemText(15), QString("16"));
    // Old and new are equal at first, so a new entry accepted as it stands replaces a note by
    // itself.
    QCOMPARE((ReplacementEntry{dialog.m_nOldChannel, dialog.m_nOldNote, dialog.m_nNewChannel, dialog.m_nNewNote}),
             (ReplacementEntry{9, 36, 9, 36}));
    Texts::choose("en");
    CReplaceNoteDlg english;
    QCOMPARE(english.windowTitle(), QString("Replace a note"));
    QCOMPARE(english.oldnotebox()->itemText(60), QString("#60 (C4) middle C"));
}

void PrepareDialogsTest::noteLengthValueTexts() {
    CNoteLengthDlg dialog;
    dialog.show();
    QCOMPARE(dialog.valueedit()->text(), QString("100%"));
    QVERIFY(dialog.percentbutton()->isChecked());
    struct Case {
        const char* typed;
        int mode, value;
        const char* shown;
    };
    // Mode 0 is percent and mode 1 is increment. A percent sign selects percent and drops the
    // minus, so "-20%" gives 20; a bare number is an increment and is shown with its sign, so "50"
    // becomes "+50". Blanks around the parts do not count.
    const Case cases[] = {
        {"50", 1, 50, "+50"},   {"75%", 0, 75, "75%"}, {"-20%", 0, 20, "20%"}, {"-20", 1, -20, "-20"},
        {" +7 % ", 0, 7, "7%"}, {"+0", 1, 0, "+0"},    {"12 %", 0, 12, "12%"},
    };
    for (const Case& c : cases) {
        dialog.valueedit()->clear();
        QTest::keyClicks(dialog.valueedit(), c.typed);
        QCOMPARE(dialog.m_nMode, c.mode);
        QCOMPARE(dialog.m_nValue, c.value);
        QCOMPARE(dialog.valueedit()->text(), QString(c.shown));
        // The field rewrites its text as it is typed, so the cursor has to be put back at the end,
        // or the next key would land in the middle of the number.
        QCOMPARE(dialog.valueedit()->cursorPosition(), int(dialog.valueedit()->text().size()));
        QCOMPARE(dialog.incrementbutton()->isChecked(), c.mode == 1);
    }
    // Other texts stay as typed and change nothing.
    dialog.valueedit()->setText("12%");
    // The value was 12% before. The same digits without the percent sign must switch the mode, and
    // the x typed after them must leave mode and value alone.
    dialog.valueedit()->clear();
    QTest::keyClicks(dialog.valueedit(), "12");
    QTest::keyClicks(dialog.valueedit(), "x");
    QCOMPARE(dialog.valueedit()->text(), QString("+12x"));
    QCOMPARE(dialog.m_nValue, 12);
    QCOMPARE(dialog.m_nMode, 1);
    // Steps: below 0 only in increment mode; percent mode makes a negative value 0.
    dialog.m_nValue = 1;
    // From 1 down to 0, and with the button to -1, which increment mode allows.
    dialog.step(-1);
    dialog.downbutton()->click();
    QCOMPARE(dialog.valueedit()->text(), QString("-1"));
    dialog.percentbutton()->click();
    QCOMPARE(dialog.valueedit()->text(), QString("0%"));
    // Percent mode stops at 0, so this step has no effect and the next one up gives 1%.
    dialog.downbutton()->click();
    QCOMPARE(dialog.m_nValue, 0);
    dialog.upbutton()->click();
    QCOMPARE(dialog.valueedit()->text(), QString("1%"));
    // Switching the mode keeps the value and changes how it is shown: 1% becomes +1.
    dialog.incrementbutton()->click();
    QCOMPARE(dialog.valueedit()->text(), QString("+1"));
}

void PrepareDialogsTest::noteLengthRangeFields() {
    struct Case {
        const char* min;
        const char* max;
        int64_t minlength, maxlength;
    };
    // Blanks are ignored, even between digits, so " 1 2 " is 12. What is no number gives the
    // default, 0 for the shortest and no limit for the longest. A typed 0 is a real limit, and a
    // longest below the shortest is taken as it is.
    const Case cases[] = {
        {"0", "", 0, CNoteLengthDlg::nolimit},   {" 1 2 ", " 30 ", 12, 30}, {"1a", "3x", 0, CNoteLengthDlg::nolimit},
        {"", "   ", 0, CNoteLengthDlg::nolimit}, {"96", "0", 96, 0},
    };
    for (const Case& c : cases) {
        CNoteLengthDlg dialog;
        dialog.show();
        QCOMPARE(dialog.minedit()->text(), QString("0"));
        QCOMPARE(dialog.maxedit()->text(), QString());
        dialog.minedit()->setText(c.min);
        dialog.maxedit()->setText(c.max);
        // OK reads the two fields; the lengths are compared after it.
        pressok(dialog);
        QCOMPARE(dialog.minnotelength, c.minlength);
        QCOMPARE(dialog.maxnotelength, c.maxlength);
    }
}

void PrepareDialogsTest::bothSetsNameEveryControl() {
    ReplacementList list;
    // One entry, so that the list dialog is looked at with a line in it.
    list.append({9, 36, 9, 38});
    for (const char* language : {"de", "en"}) {
        Texts::choose(language);
        // The dialogs are built after the language is chosen, because they take their texts while
        // being built, and are deleted before the next language.
        std::vector<std::unique_ptr<QDialog>> windows;
        windows.emplace_back(new CPrepareDlg(*doc_, prefix_));
        windows.emplace_back(new CRenumberDlg(host_));
        windows.emplace_back(new CStyleNameDlg(host_, "Pop"));
        windows.emplace_back(new CReplaceListDlg(list, *doc_));
        windows.emplace_back(new CReplaceNoteDlg);
        windows.emplace_back(new CNoteLengthDlg);
        for (const auto& window : windows) {
            window->show();
            QVERIFY2(unnamedwidgets(window.get()).isEmpty(), qPrintable(unnamedwidgets(window.get()).join(", ")));
            QVERIFY2(missingtexts(window.get()).isEmpty(), qPrintable(missingtexts(window.get()).join(", ")));
            window->hide();
        }
    }
    // The labels as the sets write them.
    Texts::choose("de");
    // Built before the switch to English and still German afterwards: labels keep the language
    // that was chosen when their dialog was built.
    CRenumberDlg german(host_);
    Texts::choose("en");
    CRenumberDlg english(host_);
    QStringList de, en;
    for (QLabel* label : german.findChildren<QLabel*>()) de << label->text();
    for (QLabel* label : english.findChildren<QLabel*>()) en << label->text();
    // The blanks before the channel number differ from label to label and belong to the texts, so
    // they are compared exactly.
    QVERIFY(de.contains("Kanal3:"));
    QVERIFY(de.contains("Kanal  9:"));
    QVERIFY(de.contains("Kanal 16:"));
    QVERIFY(en.contains("Channel 3:"));
    QVERIFY(en.contains("Channel  9:"));
    CPrepareDlg prepare(*doc_, prefix_);
    QCOMPARE(prepare.channelbox()->itemText(0), QString("all:1-16"));
    QCOMPARE(prepare.variationbox()->itemText(0), QString("all"));
    QCOMPARE(prepare.button(1053)->text(), QString("&Stretch Note durations"));
    CNoteLengthDlg lengths;
    QCOMPARE(lengths.percentbutton()->text(), QString("stretch duration by percentage (%)"));
}

// Supplies main() with the application object that widgets need. The included moc file holds the
// code for the Q_OBJECT class, which is declared in this source file and not in a header.
QTEST_MAIN(PrepareDialogsTest)
#include "test_preparedialogs.moc"
