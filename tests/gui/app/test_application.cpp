// The application object and its settings file: what a first start and an exit write, which settings
// are written at once and which at exit, the keyboard submenu's check marks, the language and help
// file choice, the command line and the recent-file list.
#include <QLabel>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/FileOps.h"
#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "keyboard/ResourcePath.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"

namespace fs = std::filesystem;

// Starts the application object on a settings file in a scratch folder of its own for each test,
// and looks both at what the object answers and at what the file holds. The usual path is a
// CVelmoraApp on settingsfile(), then InitInstance with a program path, then, where menus matter,
// a frame from makeframe() whose actions are triggered. A restart is played by a second app object
// on the same file. stored() reads the file apart from the app, which tells settings written at
// once from those written by ExitInstance. Language and resource path outlive an app object, so
// init() and cleanup() set them anew around each test.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartAndExitWriteTheSettings();
    void anInstalledProgramKeepsTheVariantFilesInTheUsersFolder();
    void settingsAreReadBack();
    void aResourcePathWithoutSeparatorIsAFolder();
    void generateEmptyIsWrittenAtOnceRetriggerAtExit();
    void keyboardSubmenuCheckMarks();
    void anotherKeyboardIsTakenAsTyped();
    void initialisationStyleIsWrittenWhenChosen();
    void theGermanSetHasItsOwnHelpFile();
    void theLanguageComesFromTheSystemOrTheCommandLine();
    void commandLine();
    void recentFilesMostRecentFirst();

private:
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // Lies in the scratch folder, so no test reads the settings of another test or of the user.
    QString settingsfile() const { return QString::fromStdString(path("velmora.ini")); }
    // The settings file as another program would read it now.
    QVariant stored(const char* key) const { return QSettings(settingsfile(), QSettings::IniFormat).value(key); }
    std::unique_ptr<CMainFrame> makeframe(CVelmoraApp& app);

    std::string folder_;
    RecordingHost host_;
    // A test fills names with the answers in the order the dialogs will ask, with nullopt for
    // cancel. opened records each dialog together with the value it was offered, for example
    // "keyboard:i3".
    AnsweringDialogs dialogs_;
};

// Qt Test calls this before each test function. The folder carries the function's name, and fresh
// host and dialog objects make sure that no answer left over from one test reaches the next.
void ApplicationTest::init() {
    Texts::choose("de");
    folder_ = scratchfolder(std::string("application_") + QTest::currentTestFunction());
    host_ = RecordingHost();
    dialogs_ = AnsweringDialogs();
}

// Qt Test calls this after each test function, also after a failed one. InitInstance sets the
// resource path for the whole process, so it would otherwise stay in force for the next test.
void ApplicationTest::cleanup() {
    setresourcepath("");
}

// The frame works on the app and on the two members given by pointer, so it must not outlive them.
// The tests create it after the app, and so it is destroyed first.
std::unique_ptr<CMainFrame> ApplicationTest::makeframe(CVelmoraApp& app) {
    return std::make_unique<CMainFrame>(app, &host_, &dialogs_);
}

void ApplicationTest::firstStartAndExitWriteTheSettings() {
    // A settings file left from an earlier run would make this something other than a first start.
    QVERIFY(!fs::exists(path("velmora.ini")));
    const std::string bin = RESOURCE_DIR;
    {
        CVelmoraApp app(settingsfile());
        app.InitInstance(programpath());
        // The setting names a file, not a folder. The default prefixes and the initialisation
        // style use the part before the last separator: bin/velmora.html gives bin/sty1_.
        QCOMPARE(app.resourcesetting(), bin + "/velmora.html");
        QCOMPARE(app.midiprefix(0), bin + "/sty1_");
        // The index counts from 0 but the names from 1, so index 3 belongs to sty4_ and to the key
        // MIDI/Prefix4.
        QCOMPARE(app.midiprefix(3), bin + "/sty4_");
        QCOMPARE(app.initstyle(), bin + "/init.sty");
        QCOMPARE(app.autonoteretrigger(), true);
        QCOMPARE(app.generateempty(), false);
        QCOMPARE(app.keyboard(), std::string("i3"));
        QCOMPARE(app.midiaction(), 0);
        // At start-up only the resource path is written, as it was empty.
        QSettings written(settingsfile(), QSettings::IniFormat);
        QCOMPARE(written.allKeys(), QStringList{"MIDI/RESOURCEPATH"});
        QCOMPARE(written.value("MIDI/RESOURCEPATH").toString(), QString::fromStdString(bin + "/velmora.html"));
        // Writes the four prefixes and the retrigger setting; the file is read again below, after
        // the app object is gone.
        app.ExitInstance();
    }
    QSettings written(settingsfile(), QSettings::IniFormat);
    QStringList keys = written.allKeys();
    keys.sort();
    // Keyboard, initialisation style and GenerateEmpty are missing although they have values: they
    // are written when the user chooses them, not at exit.
    QCOMPARE(keys, (QStringList{"MIDI/Prefix1", "MIDI/Prefix2", "MIDI/Prefix3", "MIDI/Prefix4", "MIDI/RESOURCEPATH",
                                "STYLE/AutoNoteRetrigger"}));
    QCOMPARE(written.value("MIDI/Prefix1").toString(), QString::fromStdString(bin + "/sty1_"));
    QCOMPARE(written.value("STYLE/AutoNoteRetrigger").toInt(), 1);
}

void ApplicationTest::anInstalledProgramKeepsTheVariantFilesInTheUsersFolder() {
    // An installed program: in bin/, its data in ../share/velmora, where the user may make no file.
    const std::string installed = path("share/velmora");
    // No program file is made here. Only its path is handed over, and the data folder is found
    // from it: bin/velmora leads to ../share/velmora.
    const std::string program = path("bin") + "/velmora";
    fs::create_directories(installed);
    fs::create_directories(path("bin"));
    std::ofstream(installed + "/krgi3.p") << "[MIDI]\n";
    // The environment belongs to the process, so the old values are kept and put back at the end
    // for the tests that follow.
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(path("home")));
    // By the XDG convention the configuration folder is then the one below HOME, which is the
    // scratch home.
    qunsetenv("XDG_CONFIG_HOME");
    chmod(installed.c_str(), 0555);
    // The superuser may write anywhere: there no file can be made through the seam instead.
    if (geteuid() == 0) FileOps::failat(1, FileOps::openop, true);
    {
        CVelmoraApp app(settingsfile());
        app.InitInstance(program);
        // The armed failure is meant for InitInstance alone; file access from here on must work
        // normally again.
        FileOps::disarm();
        const std::string own = path("home") + "/Music/velmora";
        QCOMPARE(app.midiprefix(0), own + "/sty1_");
        QCOMPARE(app.midiprefix(3), own + "/sty4_");
        // The folder must have been created, not merely named in the prefix.
        QVERIFY(fs::is_directory(own));
        // The resources stay the program's, found in its data folder.
        QCOMPARE(app.initstyle(), installed + "/init.sty");
        // German is chosen, but this data folder has no German help file, so the default name
        // stays.
        QCOMPARE(app.helpfile(), installed + "/velmora.html");
        QCOMPARE(QSettings(settingsfile(), QSettings::IniFormat).allKeys(), QStringList{"MIDI/RESOURCEPATH"});
        // The second start depends on this call, as the prefixes reach the settings file only at
        // exit.
        app.ExitInstance();
    }
    // Once the prefixes are kept, no folder is looked for or made again.
    fs::remove_all(path("home"));
    {
        CVelmoraApp app(settingsfile());
        app.InitInstance(program);
        QCOMPARE(app.midiprefix(1), path("home") + "/Music/velmora/sty2_");
        // The home folder was removed before this start. That it is still missing shows the prefix
        // came from the settings file and not from a new search.
        QVERIFY(!fs::exists(path("home")));
    }
    FileOps::disarm();
    // Without write permission on the folder an ordinary user could not delete its content in a
    // later run.
    chmod(installed.c_str(), 0755);
    qputenv("HOME", home);
    // qgetenv gives an empty value for a variable that was not set, and in that case it stays
    // unset.
    if (!config.isEmpty()) qputenv("XDG_CONFIG_HOME", config);
}

void ApplicationTest::settingsAreReadBack() {
    {
        // The block ends the life of the settings object, which writes the values to the file
        // before the app reads it.
        QSettings settings(settingsfile(), QSettings::IniFormat);
        settings.setValue("MIDI/GenerateEmpty", 1);
        settings.setValue("MIDI/KEYBOARD", "gm");
        settings.setValue("MIDI/RESOURCEPATH", QString::fromStdString(resourcefile("velmora.html")));
        settings.setValue("MIDI/Prefix2", "/music/ballad_");
        settings.setValue("STYLE/InitStyle", "/music/myinit.sty");
        settings.setValue("STYLE/AutoNoteRetrigger", 0);
    }
    CVelmoraApp app(settingsfile());
    app.InitInstance(programpath());
    QCOMPARE(app.generateempty(), true);
    QCOMPARE(app.keyboard(), std::string("gm"));
    // Only Prefix2 was stored, so index 1 has the stored value while index 0 falls back to the
    // resource folder.
    QCOMPARE(app.midiprefix(1), std::string("/music/ballad_"));
    QCOMPARE(app.midiprefix(0), resourcefile("sty1_"));
    QCOMPARE(app.initstyle(), std::string("/music/myinit.sty"));
    QCOMPARE(app.autonoteretrigger(), false);
    // The engine finds its resources where the setting says.
    QCOMPARE(resourcepath("krgi3.p"), resourcefile("krgi3.p"));
}

void ApplicationTest::aResourcePathWithoutSeparatorIsAFolder() {
    // The temporary object is destroyed at the end of the statement, and with that the value is in
    // the file.
    QSettings(settingsfile(), QSettings::IniFormat).setValue("MIDI/RESOURCEPATH", "styles");
    CVelmoraApp app(settingsfile());
    app.InitInstance(programpath());
    // With no separator in the setting there is no file name to cut off, so all of "styles" is
    // taken as the folder. The path stays relative.
    QCOMPARE(app.midiprefix(0), std::string("styles/sty1_"));
    QCOMPARE(app.initstyle(), std::string("styles/init.sty"));
}

void ApplicationTest::generateEmptyIsWrittenAtOnceRetriggerAtExit() {
    CVelmoraApp app(settingsfile());
    app.InitInstance(programpath());
    auto frame = makeframe(app);
    QAction* generateempty = frame->action(OptionsGenerateEmpty);
    QAction* retrigger = frame->action(OptionsAutoNoteRetrigger);
    QVERIFY(!generateempty->isChecked());
    QVERIFY(retrigger->isChecked());
    generateempty->trigger();
    QCOMPARE(app.generateempty(), true);
    QVERIFY(generateempty->isChecked());
    // The key is in the file right after the click, with the app still running.
    QCOMPARE(stored("MIDI/GenerateEmpty").toInt(), 1);
    retrigger->trigger();
    QCOMPARE(app.autonoteretrigger(), false);
    QVERIFY(!retrigger->isChecked());
    // An invalid value means that the key is missing: the change is so far known to the app only.
    QVERIFY(!stored("STYLE/AutoNoteRetrigger").isValid());
    generateempty->trigger();
    // Switching off writes 0 and does not remove the key.
    QCOMPARE(stored("MIDI/GenerateEmpty").toInt(), 0);
    // The frame uses the app, so it goes before the app is shut down.
    frame.reset();
    app.ExitInstance();
    QCOMPARE(stored("STYLE/AutoNoteRetrigger").toInt(), 0);
}

void ApplicationTest::keyboardSubmenuCheckMarks() {
    CVelmoraApp app(settingsfile());
    app.InitInstance(programpath());
    auto frame = makeframe(app);
    const int korg[] = {32779, 32780, 32771, 32781, 32786, 32782, 32783, 32772, 32784, 32785, 32788, 32787};
    // Collects the checked entries in the order of the table, with KeyboardOther last. A wrongly
    // checked entry therefore shows up in the comparison just like a missing one.
    auto checked = [&] {
        std::vector<int> on;
        for (int command : korg)
            if (frame->action(command)->isChecked()) on.push_back(command);
        if (frame->action(KeyboardOther)->isChecked()) on.push_back(32778);
        return on;
    };
    QCOMPARE(checked(), std::vector<int>{32771});
    frame->action(KeyboardI5m)->trigger();
    QCOMPARE(app.keyboard(), std::string("i5m"));
    QCOMPARE(stored("MIDI/KEYBOARD").toString(), QString("i5m"));
    // For i5m, and for gm below, the entry for other keyboards is checked along with the
    // keyboard's own entry; for i3 and i30 it is not.
    QCOMPARE(checked(), (std::vector<int>{32782, 32778}));
    frame->action(KeyboardI30)->trigger();
    QCOMPARE(checked(), std::vector<int>{32772});
    // The view's second line follows at once.
    QCOMPARE(frame->view().line(2)->text(), QString("MIDI ist optimiert für Ausgabe mit:i30"));
    frame->action(KeyboardGm)->trigger();
    QCOMPARE(app.keyboard(), std::string("gm"));
    QCOMPARE(checked(), (std::vector<int>{32788, 32778}));
}

void ApplicationTest::anotherKeyboardIsTakenAsTyped() {
    CVelmoraApp app(settingsfile());
    app.InitInstance(programpath());
    auto frame = makeframe(app);
    // The first dialog answers with a name, the second is cancelled.
    dialogs_.names = {std::string("I3"), std::nullopt};
    frame->action(KeyboardOther)->trigger();
    QCOMPARE(dialogs_.opened, std::vector<std::string>{"keyboard:i3"});
    // The name is kept in the case it was typed in. "I3" is not the same as "i3", so the entry for
    // other keyboards is checked and the one for i3 is not.
    QCOMPARE(app.keyboard(), std::string("I3"));
    QCOMPARE(stored("MIDI/KEYBOARD").toString(), QString("I3"));
    QVERIFY(frame->action(KeyboardOther)->isChecked());
    QVERIFY(!frame->action(KeyboardI3)->isChecked());
    // Cancel changes nothing.
    frame->action(KeyboardOther)->trigger();
    QCOMPARE(app.keyboard(), std::string("I3"));
    QVERIFY(frame->action(KeyboardOther)->isChecked());
}

void ApplicationTest::initialisationStyleIsWrittenWhenChosen() {
    CVelmoraApp app(settingsfile());
    app.InitInstance(programpath());
    auto frame = makeframe(app);
    dialogs_.names = {std::nullopt, std::string("/music/init2.sty")};
    frame->action(OptionsInitStyle)->trigger();
    QCOMPARE(app.initstyle(), resourcefile("init.sty"));
    // The cancelled dialog leaves no key behind, so the default still follows from the resource
    // folder.
    QVERIFY(!stored("STYLE/InitStyle").isValid());
    frame->action(OptionsInitStyle)->trigger();
    // The second dialog is offered the default again, because the first one changed nothing.
    QCOMPARE(dialogs_.opened.back(), "initstyle:" + resourcefile("init.sty"));
    QCOMPARE(app.initstyle(), std::string("/music/init2.sty"));
    QCOMPARE(stored("STYLE/InitStyle").toString(), QString("/music/init2.sty"));
}

void ApplicationTest::theGermanSetHasItsOwnHelpFile() {
    {
        CVelmoraApp app(settingsfile());
        app.InitInstance(programpath());
        QCOMPARE(app.helpfile(), resourcefile("velmodeu.html"));
    }
    // The language is changed before a new app is made, as the help file is settled during
    // InitInstance.
    Texts::choose("en");
    {
        CVelmoraApp app(settingsfile());
        app.InitInstance(programpath());
        QCOMPARE(app.helpfile(), resourcefile("velmora.html"));
    }
    // Without the German file the default stays, silently.
    Texts::choose("de");
    fs::copy_file(resourcefile("velmora.html"), path("velmora.html"));
    // A settings file of its own is needed: the starts above have stored the resource folder in
    // velmora.ini, and that would win over the folder of the program path given here.
    CVelmoraApp app(QString::fromStdString(path("other.ini")));
    app.InitInstance(path("velmora"));
    QCOMPARE(app.helpfile(), path("velmora.html"));
}

void ApplicationTest::theLanguageComesFromTheSystemOrTheCommandLine() {
    struct Case {
        QStringList system;
        QString requested;
        const char* expected;
    };
    // The first system language decides: en-US before de-DE gives "en". Region and separator don't
    // matter, so de_AT gives "de", and a language other than German, or an empty list, gives "en".
    // A request comes before the system, but an unknown one such as "xx" is passed over and de-DE
    // still gives "de".
    const Case cases[] = {
        {{"de-DE", "en-US"}, "", "de"}, {{"de"}, "", "de"},      {{"de_AT"}, "", "de"},
        {{"en-US", "de-DE"}, "", "en"}, {{"fr-FR"}, "", "en"},   {{}, "", "en"},
        {{"de-DE"}, "en", "en"},        {{"en-GB"}, "de", "de"}, {{"de-DE"}, "xx", "de"},
    };
    for (const Case& c : cases) QCOMPARE(CVelmoraApp::chooselanguage(c.system, c.requested), std::string(c.expected));
}

void ApplicationTest::commandLine() {
    struct Case {
        QStringList arguments;
        bool ok;
        const char* language;
        const char* file;
        bool help;
    };
    // An empty language or file means that none was given. Unlike chooselanguage(), the parser
    // refuses an unknown language, and it also refuses --lang without a value, an unknown option
    // and a second file.
    const Case cases[] = {
        {{"velmora"}, true, "", "", false},
        {{"velmora", "pop.sty"}, true, "", "pop.sty", false},
        {{"velmora", "--lang", "en", "pop.sty"}, true, "en", "pop.sty", false},
        {{"velmora", "--lang=de"}, true, "de", "", false},
        {{"velmora", "--help"}, true, "", "", true},
        {{"velmora", "--lang"}, false, "", "", false},
        {{"velmora", "--lang", "xx"}, false, "", "", false},
        {{"velmora", "-x"}, false, "", "", false},
        {{"velmora", "a.sty", "b.sty"}, false, "", "", false},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no value from the case before can pass for a result.
        CVelmoraApp::CommandLine line;
        QCOMPARE(CVelmoraApp::parsecommandline(c.arguments, line), c.ok);
        if (!c.ok) {
            // After a failure only the message counts; the other fields are not looked at.
            QVERIFY(!line.error.isEmpty());
            continue;
        }
        QCOMPARE(line.language, QString(c.language));
        QCOMPARE(line.file, QString(c.file));
        QCOMPARE(line.help, c.help);
    }
}

void ApplicationTest::recentFilesMostRecentFirst() {
    CVelmoraApp app(settingsfile());
    app.InitInstance(programpath());
    // Of 18 files the list keeps the last 16, from 17 down to 2. Adding 5 again moves it to the
    // front instead of entering it twice, so 2 is still the last; a second entry would have pushed
    // it out.
    for (int n = 0; n < 18; ++n) app.addrecentfile("/music/" + std::to_string(n) + ".sty");
    app.addrecentfile("/music/5.sty");
    const std::vector<std::string> files = app.recentfiles();
    QCOMPARE(files.size(), size_t(16));
    QCOMPARE(files[0], std::string("/music/5.sty"));
    QCOMPARE(files[1], std::string("/music/17.sty"));
    QCOMPARE(files[15], std::string("/music/2.sty"));
    // The same list in the same file after a restart.
    CVelmoraApp again(settingsfile());
    // The first app has not been through ExitInstance, so the additions were already in the file.
    QCOMPARE(again.recentfiles(), files);

    // Through the frame: an entry that cannot be opened leaves the list.
    auto frame = makeframe(app);
    fs::copy_file(resourcefile("demo.sty"), path("demo.sty"));
    QVERIFY(frame->openfile(path("demo.sty")));
    QCOMPARE(app.recentfiles().front(), path("demo.sty"));
    // The title shows the file name without its folder.
    QCOMPARE(frame->windowTitle(), QString("velmora - demo.sty"));
    QVERIFY(!frame->openfile("/music/5.sty"));
    const std::vector<std::string> left = app.recentfiles();
    // Opening demo.sty put a new entry in front and kept the list at 16; the failed opening then
    // took one away, which leaves 15.
    QCOMPARE(left.size(), size_t(15));
    QVERIFY(std::find(left.begin(), left.end(), "/music/5.sty") == left.end());
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header; without it the class's meta-object code would be missing at link time.
QTEST_MAIN(ApplicationTest)
#include "test_application.moc"
