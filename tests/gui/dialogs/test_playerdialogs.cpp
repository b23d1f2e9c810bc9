// Hearing and seeing a variant in the desktop program: the player dialog's choice of output (the
// built-in synthesizer, a MIDI output port, the external program) and its settings; the variant
// buttons of the MIDI properties playing a variant in a loop on the chosen output until a click, the
// stop button, the space bar or the end of the dialog stops it; what cannot play said at once; the
// picture of a variant beside the grid and in the variant properties, and saved as a PNG file.
#include <QAccessible>
#include <QComboBox>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/PlayerOutputs.h"
#include "gui/dialogs/CMidiProgramDlg.h"
#include "gui/dialogs/CMidiPropertiesDlg.h"
#include "gui/dialogs/CVariantPropertiesDlg.h"
#include "gui/widgets/VariantGrid.h"
#include "gui/widgets/VariantRollView.h"
#include "player/VariantPicture.h"
#include "style/StyleReader.h"
#include "style/test_styleencoder_files.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

using Message = std::vector<uint8_t>;

// What the outputs were asked for and sent; the player sends from its own thread.
struct Recording {
    std::mutex mutex;
    std::vector<Message> sent;
    std::vector<PlayerChoice> opened;
    int closed = 0;

    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return sent.size();
    }
    std::vector<Message> messages() {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        sent.clear();
    }
    // Whether the player has begun: only a channel that has sounded gets its notes released at the end,
    // so a stop right after the start may rightly send nothing.
    bool sounding() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(sent.begin(), sent.end(), [](const Message& m) { return (m[0] & 0xF0) == 0x90; });
    }
    // Note-ons of a key on a channel (from 0).
    int noteons(int channel, int key) {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const Message& m : sent) n += m.size() == 3 && m[0] == 0x90 + channel && m[1] == key && m[2] > 0;
        return n;
    }
};

class RecordingOutput : public MidiOutput {
public:
    explicit RecordingOutput(Recording& recording) : recording_(recording) {}
    ~RecordingOutput() override {
        std::lock_guard<std::mutex> lock(recording_.mutex);
        ++recording_.closed;
    }
    void send(const uint8_t* bytes, size_t length) override {
        std::lock_guard<std::mutex> lock(recording_.mutex);
        recording_.sent.emplace_back(bytes, bytes + length);
    }

private:
    Recording& recording_;
};

class RecordingOutputs : public PlayerOutputs {
public:
    bool listports(std::vector<std::string>& names, MessageList& messages) override {
        names = ports;
        if (!portsproblem.empty()) messages.add(portsproblem);
        return portsproblem.empty();
    }
    std::unique_ptr<MidiOutput> open(const PlayerChoice& choice, MessageList&) override {
        std::lock_guard<std::mutex> lock(recording.mutex);
        recording.opened.push_back(choice);
        return std::make_unique<RecordingOutput>(recording);
    }

    Recording recording;
    std::vector<std::string> ports;
    std::string portsproblem;
};

// The all-notes-off a stopped player ends with on a channel.
bool allnotesoff(const Message& m) {
    return m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == 123;
}

void hover(QWidget* widget, bool enter) {
    if (enter) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// The note of the picture least covered by others: the pixel in the middle of its bar must have its
// shade, in the lane of its track.
void checknotepixels(const VariantRollView& roll, const QSize& size) {
    const QImage image = roll.render(size);
    const auto& notes = roll.picture().notes();
    QVERIFY(!notes.empty());
    int checked = 0;
    for (size_t i = 0; i < notes.size() && checked < 3; ++i) {
        const QRectF bar = roll.noterect(size, notes[i]);
        const QPoint middle = bar.center().toPoint();
        bool covered = bar.width() < 3 || bar.height() < 2;
        for (size_t j = i + 1; j < notes.size() && !covered; ++j)
            covered = roll.noterect(size, notes[j]).adjusted(-1, -1, 1, 1).contains(middle);
        for (size_t j = 0; j < i && !covered; ++j)
            covered = roll.noterect(size, notes[j]).adjusted(-1, -1, 1, 1).contains(middle);
        if (covered) continue;
        QCOMPARE(image.pixelColor(middle), VariantRollView::noteshade(notes[i].track, notes[i].velocity));
        QVERIFY(roll.lanerect(size, notes[i].track).contains(middle));
        ++checked;
    }
    QVERIFY(checked > 0);
}

}  // namespace

class PlayerDialogsTest : public DocumentFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thePlayerDialogChoosesTheOutputAndKeepsIt();
    void theAudioDriverIsOneTheLibraryOffers();
    void aVariantPlaysInALoopUntilClickedAgain();
    void theStopButtonAndTheSpaceBarStop();
    void closingTheDialogStopsThePlaying();
    void whatCannotPlayIsSaidAtOnce();
    void theRollShowsTheVariantUnderTheMouseOrLastClicked();
    void theVariantPropertiesShowTheVariantFromTheSlot();
    void aPictureIsSavedAsPng();

private:
    // The demo style's slot 1 extracted to the variant files of `prefix`, which becomes slot 1's.
    void extract(const std::string& prefix);
    // A variant file of one 4/4 measure at 300 quarters a minute (0.8 seconds a loop): a kick on
    // each beat and a bass note on beat 3.
    void writeshortvariant(const std::string& file);
    bool playing(const CMidiPropertiesDlg& dialog, int variant) const;

    std::unique_ptr<ScriptedAnswers> answers_;
    std::unique_ptr<RecordingOutputs> outputs_;
};

void PlayerDialogsTest::init() {
    startdocument("player dialogs ");
    outputs_ = std::make_unique<RecordingOutputs>();
    app_->setplayeroutputs(outputs_.get());
    fs::copy_file(resourcefile("demo.sty"), path("demo.sty"));
    answers_ = std::make_unique<ScriptedAnswers>();
}

void PlayerDialogsTest::cleanup() {
    answers_.reset();
    enddocument();
    outputs_.reset();
}

void PlayerDialogsTest::extract(const std::string& prefix) {
    app_->setmidiprefix(0, prefix);
    QVERIFY(doc_->OnOpenDocument(path("demo.sty")));
    doc_->ConvertStyleToMidi();
    QVERIFY(fs::exists(prefix + "v11.mid"));
    host_.clear();
}

void PlayerDialogsTest::writeshortvariant(const std::string& file) {
    VariantMidi v;
    v.timesignature(0, 4, 4).tempo(0, 200000);
    for (uint32_t beat = 0; beat < 4; ++beat) v.note(beat * 192, 96, 10, 36, 120);
    v.note(384, 192, 12, 40, 90);
    QVERIFY(v.write(file));
}

bool PlayerDialogsTest::playing(const CMidiPropertiesDlg& dialog, int variant) const {
    QPushButton* button = dialog.grid()->button(variant);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    const bool checked = button->isChecked() && accessible != nullptr && accessible->state().checked;
    if (checked != (dialog.playingvariant() == variant)) qWarning("the button and the dialog disagree");
    return checked && dialog.playingvariant() == variant && dialog.grid()->playing() == variant;
}

void PlayerDialogsTest::thePlayerDialogChoosesTheOutputAndKeepsIt() {
    // The built-in synthesizer by default, with the SoundFont the system has.
    QCOMPARE(app_->playerchoice(), (PlayerChoice{PlayerChoice::Output::synthesizer, "", "", ""}));
    outputs_->ports = {"Keyboard:Keyboard MIDI 1 20:0", "Midi Through:Midi Through Port-0 14:0"};
    CMainFrame frame(*app_, &host_);
    answers_->files = {"/home/me/sounds/My GM.sf2"};
    answers_->dialogs.push_back([this](QDialog& d) {
        auto& player = static_cast<CMidiPlayerDlg&>(d);
        QComboBox* output = player.outputbox();
        QCOMPARE(output->count(), 4);
        QCOMPARE(output->itemText(0), QString("Eingebauter Synthesizer"));
        QCOMPARE(output->itemText(1), QString("MIDI-Ausgang: Keyboard:Keyboard MIDI 1 20:0"));
        QCOMPARE(output->itemText(2), QString("MIDI-Ausgang: Midi Through:Midi Through Port-0 14:0"));
        QCOMPARE(output->itemText(3), QString("Externes Programm (unten)"));
        QCOMPARE(output->currentIndex(), 0);
        // Only what the chosen output uses can be changed.
        QVERIFY(player.soundfontedit()->isEnabled());
        QVERIFY(!player.programedit()->isEnabled());
        QVERIFY(!player.argumentsedit()->isEnabled());
        QVERIFY(player.soundfontedit()->text().isEmpty());
        QVERIFY(player.soundfontedit()->placeholderText().startsWith("automatisch: ") ||
                player.soundfontedit()->placeholderText().startsWith("keiner gefunden"));
        QVERIFY(player.portsnote() == nullptr);
        player.soundfontbrowsebutton()->click();
        QCOMPARE(answers_->requests.back().filter, QString("SoundFonts (*.sf2 *.sf3);;Alle Dateien (*)"));
        QCOMPARE(player.soundfontedit()->text(), QString("/home/me/sounds/My GM.sf2"));
        output->setCurrentIndex(2);
        QVERIFY(!player.soundfontedit()->isEnabled());
        QVERIFY(!player.programedit()->isEnabled());
        pressok(d);
    });
    frame.action(OptionsMidiPlayer)->trigger();
    const PlayerChoice port{PlayerChoice::Output::port, "Midi Through:Midi Through Port-0 14:0",
                            "/home/me/sounds/My GM.sf2", ""};
    QCOMPARE(app_->playerchoice(), port);
    QSettings settings(QString::fromStdString(path("velmora.ini")), QSettings::IniFormat);
    QCOMPARE(settings.value("MIDI/MIDIOutput").toString(), QString("port"));
    QCOMPARE(settings.value("MIDI/MIDIPort").toString(), QString("Midi Through:Midi Through Port-0 14:0"));
    QCOMPARE(settings.value("MIDI/SoundFont").toString(), QString("/home/me/sounds/My GM.sf2"));

    // The chosen port is gone (the keyboard is off) and the ports cannot be listed: it stays the
    // choice, marked, and the reason shows. Choosing the external program keeps the port for later.
    outputs_->ports.clear();
    outputs_->portsproblem = "the ALSA sequencer cannot be opened: No such file or directory";
    answers_->dialogs.push_back([](QDialog& d) {
        auto& player = static_cast<CMidiPlayerDlg&>(d);
        QComboBox* output = player.outputbox();
        QCOMPARE(output->count(), 3);
        QCOMPARE(output->currentText(), QString("MIDI-Ausgang: Midi Through:Midi Through Port-0 14:0 "
                                                "(nicht angeschlossen)"));
        QVERIFY(player.portsnote() != nullptr);
        QCOMPARE(player.portsnote()->text(),
                 QString("Keine MIDI-Ausgänge: the ALSA sequencer cannot be opened: No such file or directory"));
        output->setCurrentIndex(2);
        QVERIFY(player.programedit()->isEnabled());
        QVERIFY(player.browsebutton()->isEnabled());
        QVERIFY(!player.soundfontedit()->isEnabled());
        player.soundfontedit()->clear();
        pressok(d);
    });
    frame.action(OptionsMidiPlayer)->trigger();
    QCOMPARE(app_->playerchoice(),
             (PlayerChoice{PlayerChoice::Output::program, "Midi Through:Midi Through Port-0 14:0", "", ""}));
    // Cancel writes nothing.
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CMidiPlayerDlg&>(d).outputbox()->setCurrentIndex(0);
        presscancel(d);
    });
    frame.action(OptionsMidiPlayer)->trigger();
    QCOMPARE(app_->playerchoice().output, PlayerChoice::Output::program);

    // The English set's words.
    Texts::choose("en");
    CMidiPlayerDlg english("", "", PlayerChoice{}, {"A:B 1 2:0"});
    QCOMPARE(english.outputbox()->itemText(0), QString("Built-in synthesizer"));
    QCOMPARE(english.outputbox()->itemText(1), QString("MIDI output: A:B 1 2:0"));
    QCOMPARE(english.outputbox()->itemText(2), QString("External program (below)"));
    english.show();
    QVERIFY2(unnamedwidgets(&english).isEmpty(), qPrintable(unnamedwidgets(&english).join(", ")));
    QVERIFY2(missingtexts(&english).isEmpty(), qPrintable(missingtexts(&english).join(", ")));
}

void PlayerDialogsTest::theAudioDriverIsOneTheLibraryOffers() {
    // The library's default first, then its drivers; a chosen driver it lacks stays, marked.
    PlayerChoice choice;
    choice.audiodriver = "pipewire";
    CMidiPlayerDlg dialog("", "", choice, {}, "", {"alsa", "jack", "pulseaudio"});
    QComboBox* drivers = dialog.audiodriverbox();
    QCOMPARE(drivers->count(), 5);
    QCOMPARE(drivers->itemText(0), QString("Vorgabe der Bibliothek"));
    QCOMPARE(drivers->itemText(2), QString("jack"));
    QCOMPARE(drivers->currentText(), QString("pipewire (nicht installiert)"));
    QVERIFY(drivers->isEnabled());
    // Only the synthesizer has one.
    dialog.outputbox()->setCurrentIndex(dialog.outputbox()->count() - 1);
    QVERIFY(!drivers->isEnabled());
    dialog.outputbox()->setCurrentIndex(0);
    drivers->setCurrentIndex(2);
    dialog.accept();
    QCOMPARE(dialog.chosenplayer.audiodriver, std::string("jack"));
    // Kept in the settings, and the default is none.
    app_->setplayerchoice(dialog.chosenplayer);
    QCOMPARE(QSettings(QString::fromStdString(path("velmora.ini")), QSettings::IniFormat).value("MIDI/AudioDriver"),
             QVariant("jack"));
    QCOMPARE(app_->playerchoice().audiodriver, std::string("jack"));
    CMidiPlayerDlg plain("", "", PlayerChoice{}, {}, "", {"alsa"});
    QCOMPARE(plain.audiodriverbox()->currentIndex(), 0);
    plain.accept();
    QCOMPARE(plain.chosenplayer.audiodriver, std::string());
}

void PlayerDialogsTest::aVariantPlaysInALoopUntilClickedAgain() {
    extract(path("pop_"));
    writeshortvariant(path("pop_v12.mid"));
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    QVERIFY(!dialog.stopbutton()->isEnabled());
    Recording& recording = outputs_->recording;
    dialog.grid()->button(1)->click();
    QVERIFY(playing(dialog, 1));
    QVERIFY(dialog.stopbutton()->isEnabled());
    QCOMPARE(dialog.grid()->button(1)->accessibleDescription(), QString("spielt"));
    QCOMPARE(recording.opened.size(), size_t(1));
    QCOMPARE(recording.opened[0].output, PlayerChoice::Output::synthesizer);
    // Loop after loop: four kicks a loop.
    QTRY_VERIFY_WITH_TIMEOUT(recording.noteons(9, 36) >= 9, 10000);
    QVERIFY(recording.noteons(11, 40) >= 2);
    QVERIFY(host_.messages.empty());

    // A click on the playing variant stops it; every note is released and nothing more is sent.
    dialog.grid()->button(1)->click();
    QVERIFY(!playing(dialog, 1));
    QCOMPARE(dialog.playingvariant(), -1);
    QVERIFY(!dialog.stopbutton()->isEnabled());
    const std::vector<Message> sent = recording.messages();
    QVERIFY(allnotesoff(sent.back()));
    QTest::qWait(300);
    QCOMPARE(recording.count(), sent.size());

    // A click on another variant while one plays: that one plays instead, on the same output.
    dialog.grid()->button(1)->click();
    QVERIFY(playing(dialog, 1));
    recording.clear();
    QTRY_VERIFY_WITH_TIMEOUT(recording.sounding(), 10000);
    dialog.grid()->button(0)->click();
    QVERIFY(playing(dialog, 0));
    QVERIFY(!dialog.grid()->button(1)->isChecked());
    QVERIFY(!dialog.grid()->button(1)->isCheckable());
    QVERIFY(dialog.grid()->button(1)->accessibleDescription().isEmpty());
    const std::vector<Message> switched = recording.messages();
    QVERIFY(std::any_of(switched.begin(), switched.end(), allnotesoff));
    QCOMPARE(recording.opened.size(), size_t(1));

    // "Editieren" still opens the sequencer, and stops what plays.
    const std::string output = path("sequencer.txt");
    app_->setmidisequencer({ARGRECORDER, "\"" + output + "\""});
    dialog.editbutton()->click();
    dialog.grid()->button(2)->click();
    QCOMPARE(dialog.playingvariant(), -1);
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(output), 10000);
    QCOMPARE(dialog.variantaction, 1);
}

void PlayerDialogsTest::theStopButtonAndTheSpaceBarStop() {
    extract(path("pop_"));
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.grid()->button(0)->click();
    QVERIFY(playing(dialog, 0));
    QTRY_VERIFY_WITH_TIMEOUT(outputs_->recording.sounding(), 10000);
    dialog.stopbutton()->click();
    QCOMPARE(dialog.playingvariant(), -1);
    QVERIFY(allnotesoff(outputs_->recording.messages().back()));

    // Not playing, the space bar presses the button that has the focus; playing, it stops, whatever
    // button has the focus.
    dialog.grid()->button(3)->setFocus();
    QTest::keyClick(dialog.grid()->button(3), Qt::Key_Space);
    QVERIFY(playing(dialog, 3));
    dialog.grid()->button(4)->setFocus();
    QTest::keyClick(dialog.grid()->button(4), Qt::Key_Space);
    QCOMPARE(dialog.playingvariant(), -1);
    QVERIFY(!playing(dialog, 4));
    // In a text field it is a blank, and the variant plays on.
    dialog.grid()->button(3)->click();
    QVERIFY(playing(dialog, 3));
    dialog.prefixedit()->setFocus();
    QTest::keyClick(dialog.prefixedit(), Qt::Key_Space);
    QCOMPARE(dialog.prefixedit()->text(), QString("pop_ "));
    QVERIFY(playing(dialog, 3));
    dialog.grid()->button(3)->setFocus();
    QTest::keyClick(dialog.grid()->button(3), Qt::Key_Space);
    QCOMPARE(dialog.playingvariant(), -1);
}

void PlayerDialogsTest::closingTheDialogStopsThePlaying() {
    extract(path("pop_"));
    Recording& recording = outputs_->recording;
    {
        CMidiPropertiesDlg dialog(*doc_, 0);
        dialog.show();
        dialog.grid()->button(0)->click();
        QVERIFY(playing(dialog, 0));
        QTRY_VERIFY_WITH_TIMEOUT(recording.sounding(), 10000);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.playingvariant(), -1);
        QVERIFY(allnotesoff(recording.messages().back()));
        const size_t sent = recording.count();
        QTest::qWait(300);
        QCOMPARE(recording.count(), sent);
    }
    QCOMPARE(recording.closed, 1);
    // OK and the window's close button too.
    for (int way = 0; way < 2; ++way) {
        CMidiPropertiesDlg dialog(*doc_, 0);
        dialog.show();
        dialog.grid()->button(1)->click();
        QVERIFY(playing(dialog, 1));
        recording.clear();
        QTRY_VERIFY_WITH_TIMEOUT(recording.sounding(), 10000);
        if (way == 0)
            pressok(dialog);
        else
            dialog.close();
        QCOMPARE(dialog.playingvariant(), -1);
        QVERIFY(allnotesoff(recording.messages().back()));
    }
    QCOMPARE(recording.closed, 3);
}

void PlayerDialogsTest::whatCannotPlayIsSaidAtOnce() {
    extract(path("pop_"));
    // The player layer's own outputs, on a machine that may have no audio device at all.
    app_->setplayeroutputs(nullptr);
    struct Case {
        const char* what;
        PlayerChoice choice;
        std::string audiodevice;
        std::string expected;  // the start of the message
    };
    const Case cases[] = {
        {"missing SoundFont",
         {PlayerChoice::Output::synthesizer, "", path("none.sf2"), ""},
         "",
         "Eingebauter Synthesizer: SoundFont " + path("none.sf2") + " nicht gefunden"},
        {"no audio device",
         {PlayerChoice::Output::synthesizer, "", "", ""},
         "hw:99",
         "Eingebauter Synthesizer: kein Audiogerät: "},
        {"no such port", {PlayerChoice::Output::port, "no such port 0x5eed", "", ""}, "", "no such port 0x5eed: "},
        // The driver chosen in the dialog is the one asked for, in place of the default one and its device.
        {"driver the library lacks",
         {PlayerChoice::Output::synthesizer, "", "", "no driver 0x5eed"},
         "hw:99",
         "Eingebauter Synthesizer: kein Audiogerät: Couldn't find the requested audio driver 'no driver 0x5eed'"},
    };
    auto& system = static_cast<SystemOutputs&>(app_->playeroutputs());
    for (const Case& c : cases) {
        host_.clear();
        app_->setplayerchoice(c.choice);
        // An audio device that no machine has.
        system.synthsettings.audiodriver = c.audiodevice.empty() ? "" : "alsa";
        system.synthsettings.audiodevice = c.audiodevice;
        CMidiPropertiesDlg dialog(*doc_, 0);
        dialog.show();
        dialog.grid()->button(0)->click();
        // Said when the click returns, and nothing plays.
        QVERIFY2(host_.messages.size() == 1, c.what);
        QVERIFY2(host_.messages[0].rfind(c.expected, 0) == 0, qPrintable(QString::fromStdString(host_.messages[0])));
        QCOMPARE(dialog.playingvariant(), -1);
        QVERIFY(!dialog.grid()->button(0)->isChecked());
        QVERIFY(!dialog.stopbutton()->isEnabled());
    }

    // A file with nothing to play is said about the file.
    app_->setplayeroutputs(outputs_.get());
    host_.clear();
    VariantMidi setup;
    setup.timesignature(0, 4, 4).control(0, 10, 7, 100);
    QVERIFY(setup.write(path("pop_v12.mid")));
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    dialog.grid()->button(1)->click();
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(host_.messages[0].rfind(path("pop_v12.mid") + ": ", 0) == 0);
    QCOMPARE(dialog.playingvariant(), -1);
    QVERIFY(outputs_->recording.opened.empty());

    // A FIFO in a variant's place would block the reading for good: refused before it is opened.
    host_.clear();
    fs::remove(path("pop_v13.mid"));
    QCOMPARE(mkfifo(path("pop_v13.mid").c_str(), 0600), 0);
    dialog.grid()->setprefix(path("pop_"));
    QVERIFY(dialog.grid()->button(2) != nullptr);
    dialog.grid()->button(2)->click();
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY2(host_.messages[0].find("keine gewöhnliche Datei") != std::string::npos, host_.messages[0].c_str());
    QCOMPARE(dialog.playingvariant(), -1);
    QVERIFY(outputs_->recording.opened.empty());
}

void PlayerDialogsTest::theRollShowsTheVariantUnderTheMouseOrLastClicked() {
    extract(path("pop_"));
    CMidiPropertiesDlg dialog(*doc_, 0);
    dialog.show();
    dialog.resize(1000, 420);
    QTest::qWait(10);
    VariantRollView* roll = dialog.roll();
    QVERIFY(!roll->haspicture());
    QCOMPARE(roll->accessibleDescription(), QString("Zeigen Sie auf eine Variante, um sie hier zu sehen."));
    QVERIFY(!dialog.savepicturebutton()->isEnabled());

    const int intro = variantindex(4, 1);
    hover(dialog.grid()->button(intro), true);
    QCOMPARE(dialog.shownvariant(), intro);
    QVERIFY(roll->haspicture());
    QCOMPARE(roll->picture().variantname(), std::string("Intro1 CV2"));
    VariantPicture file;
    MessageList messages;
    QVERIFY(file.load(path("pop_i12.mid"), messages));
    QCOMPARE(roll->picture().notes(), file.notes());
    checknotepixels(*roll, roll->size());
    // Away from the buttons: the one clicked last, none so far.
    hover(dialog.grid()->button(intro), false);
    QCOMPARE(dialog.shownvariant(), -1);
    QVERIFY(!roll->haspicture());

    dialog.editbutton()->click();
    app_->setmidisequencer({ARGRECORDER, "\"" + path("seq.txt") + "\""});
    dialog.grid()->button(0)->click();
    hover(dialog.grid()->button(5), true);
    QCOMPARE(dialog.shownvariant(), 5);
    QCOMPARE(roll->picture().variantname(), std::string("Var1 CV6"));
    hover(dialog.grid()->button(5), false);
    QCOMPARE(dialog.shownvariant(), 0);
    QCOMPARE(roll->picture().variantname(), std::string("Var1 CV1"));

    // Its file gone and the prefix typed anew: a placeholder names it.
    fs::remove(path("pop_v11.mid"));
    QTest::keyClicks(dialog.prefixedit(), "x");
    QTest::keyClick(dialog.prefixedit(), Qt::Key_Backspace);
    QVERIFY(!roll->haspicture());
    QCOMPARE(roll->accessibleDescription(), QString::fromStdString("Keine Variantendatei " + path("pop_v11.mid")));
    QVERIFY(!dialog.savepicturebutton()->isEnabled());
}

void PlayerDialogsTest::theVariantPropertiesShowTheVariantFromTheSlot() {
    QVERIFY(doc_->OnOpenDocument(path("demo.sty")));
    const std::string filesbefore = [this] {
        std::string names;
        for (const auto& entry : fs::directory_iterator(folder_)) names += entry.path().filename().string() + " ";
        return names;
    }();
    for (int variant : {0, variantindex(2, 3), variantindex(9, 1)}) {
        CVariantPropertiesDlg dialog(*doc_, 0, variant);
        dialog.show();
        QTest::qWait(10);
        VariantRollView* roll = dialog.roll();
        QVERIFY(roll->haspicture());
        QVERIFY(dialog.savepicturebutton()->isEnabled());
        StyleReader reader;
        QVERIFY(reader.open(path("demo.sty"), 0, indexvariation(variant), indexchordvariation(variant)));
        QVERIFY(reader.read());
        VariantPicture slot;
        slot.fromstyle(reader);
        QCOMPARE(roll->picture().notes(), slot.notes());
        QCOMPARE(roll->picture().measures(), slot.measures());
        checknotepixels(*roll, roll->size());
    }
    // Nothing was extracted to be drawn.
    std::string filesafter;
    for (const auto& entry : fs::directory_iterator(folder_)) filesafter += entry.path().filename().string() + " ";
    QCOMPARE(filesafter, filesbefore);

    // An empty slot: no picture, a word why.
    CVariantPropertiesDlg empty(*doc_, 1, 0);
    QVERIFY(!empty.roll()->haspicture());
    QCOMPARE(empty.roll()->accessibleDescription(), QString("Die Variante ist leer."));
    QVERIFY(!empty.savepicturebutton()->isEnabled());
    for (const char* language : {"de", "en"}) {
        Texts::choose(language);
        CVariantPropertiesDlg dialog(*doc_, 0, 0);
        dialog.show();
        QVERIFY2(unnamedwidgets(&dialog).isEmpty(), qPrintable(unnamedwidgets(&dialog).join(", ")));
        QVERIFY2(missingtexts(&dialog).isEmpty(), qPrintable(missingtexts(&dialog).join(", ")));
    }
}

void PlayerDialogsTest::aPictureIsSavedAsPng() {
    extract(path("pop_"));
    {
        CMidiPropertiesDlg dialog(*doc_, 0);
        dialog.show();
        hover(dialog.grid()->button(6), true);
        answers_->files = {QString::fromStdString(path("v21 picture.png")), "",
                           QString::fromStdString(path("no folder/x.png"))};
        dialog.savepicturebutton()->click();
        const FileRequest& request = answers_->requests.back();
        QVERIFY(request.save);
        QCOMPARE(request.suffix, QString("png"));
        QCOMPARE(request.filter, QString("PNG-Bilder (*.png)"));
        QCOMPARE(request.start, QString::fromStdString(path("pop_v21.png")));
        const QImage saved(QString::fromStdString(path("v21 picture.png")));
        QCOMPARE(saved.size(), dialog.roll()->size());
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), dialog.roll()->render(dialog.roll()->size()));
        QVERIFY(host_.messages.empty());
        // Cancel: nothing; a folder that is not there: said, with the file.
        dialog.savepicturebutton()->click();
        QVERIFY(host_.messages.empty());
        dialog.savepicturebutton()->click();
        QCOMPARE(host_.messages.size(), size_t(1));
        QVERIFY(host_.messages[0].rfind(path("no folder/x.png") + ": ", 0) == 0);
        QVERIFY(!fs::exists(path("no folder")));
    }
    // The variant properties: beside the style file, named after it and the variant.
    CVariantPropertiesDlg variant(*doc_, 0, variantindex(6, 0));
    variant.show();
    answers_->files = {QString::fromStdString(path("e11.png"))};
    variant.savepicturebutton()->click();
    QCOMPARE(answers_->requests.back().start, QString::fromStdString(path("demo_e11.png")));
    QCOMPARE(QImage(QString::fromStdString(path("e11.png"))).size(), variant.roll()->size());
}

QTEST_MAIN(PlayerDialogsTest)
#include "test_playerdialogs.moc"
