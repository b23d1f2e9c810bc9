#pragma once
// The application object of velmora: it owns the settings file and every setting the program keeps in
// it, the values the other parts of the program read while it runs (the variant file prefixes of the
// four slots, the resource path, the initialisation style, the retrigger option), the language set and
// the help file. The settings are read at start-up (InitInstance) and written at the moments each one
// names: at once when the user changes it, or at exit (ExitInstance).
//
// The settings file is an INI file: the user's velmora.ini in the configuration folder unless a test
// names another one. Sections "MIDI" and "STYLE", plus the recent-file list.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ProgramVersion.h"
#include "gui/app/PlayerOutputs.h"
#include "vocabulary/StyleVocabulary.h"

class QSettings;

class CVelmoraApp {
public:
    // Shown in the about box as "%d.%02d": the build's version.
    static constexpr int versionmajor = programversionmajor;
    static constexpr int versionminor = programversionminor;
    static constexpr int recentfilecount = 16;
    static constexpr const char* helpfilename = "velmora.html";
    static constexpr const char* germanhelpfilename = "velmodeu.html";

    // `settingsfile`: the INI file; empty: the user's.
    explicit CVelmoraApp(const QString& settingsfile = QString());
    ~CVelmoraApp();
    CVelmoraApp(const CVelmoraApp&) = delete;
    CVelmoraApp& operator=(const CVelmoraApp&) = delete;

    // The command line after Qt took its own options: [--lang LANGUAGE] [FILE.sty]. False, with
    // `error` set, for anything else; `help` for -h or --help.
    struct CommandLine {
        QString language;
        QString file;
        bool help = false;
        QString error;
    };
    static bool parsecommandline(const QStringList& arguments, CommandLine& result);
    static QString usage();

    // The language set: `requested` ("de", "en", from --lang) when it is one, else German when the
    // first of the system's interface languages starts with "de", else English.
    static std::string chooselanguage(const QStringList& uilanguages, const QString& requested);

    // Reads every setting, settles the resource path (`programpath`: the running program, whose
    // folder holds the resources and the help files) and chooses the help file. The language set
    // must be chosen before.
    void InitInstance(const std::string& programpath);
    // Writes the four prefixes and the retrigger option.
    void ExitInstance();

    // The commands of the options menu. Each writes its setting at the moment the program's rules say.
    void SetKeyboard(const std::string& name);
    void togglegenerateempty();
    void toggleautonoteretrigger();
    void setinitstyle(const std::string& path);
    // Check marks of the keyboard submenu: an entry naming exactly the current keyboard, and the
    // "other devices" entry for every keyboard but the i3 and the i30.
    bool iskeyboardchecked(const std::string& name) const { return m_strKeyboard == name; }
    bool isotherkeyboardchecked() const { return m_strKeyboard != "i3" && m_strKeyboard != "i30"; }

    // The programs that play and edit a variant file from the MIDI properties (dialogs 132, 133), in
    // section "MIDI": by default the desktop's own player; no sequencer.
    static constexpr const char* defaultplayer = "xdg-open";
    static constexpr const char* defaultplayerarguments = "<MIDI>";
    static constexpr const char* defaultsequencer = "";
    static constexpr const char* defaultsequencerarguments = "<MIDI>";
    struct ProgramChoice {
        std::string program;
        std::string arguments;
    };
    ProgramChoice midiplayer() const;
    ProgramChoice midisequencer() const;
    // Written at once, also when empty.
    void setmidiplayer(const ProgramChoice& choice);
    void setmidisequencer(const ProgramChoice& choice);
    // Starts the player or the sequencer on `file` (gui/app/ExternalProgram.h) without waiting for it.
    // False, with `message` set, when none is chosen (57648, 57649) or it could not be started (57650
    // and the command line).
    bool RunMidiPlayer(const std::string& file, std::string& message) const;
    bool RunMidiSequencer(const std::string& file, std::string& message) const;

    // Where the variant buttons play (dialog 132), in section "MIDI": "MIDIOutput" is "synthesizer",
    // "port" or "program" (the player above), "MIDIPort" the port's name, "SoundFont" the synthesizer's
    // (empty: the system's), "AudioDriver" its audio driver (empty: the library's default). The built-in synthesizer by
    // default, where this build has one.
    PlayerChoice playerchoice() const;
    // Written at once.
    void setplayerchoice(const PlayerChoice& choice);
    // The outputs the built-in player plays on: the player layer's, unless a test set others (null: the
    // player layer's again).
    PlayerOutputs& playeroutputs();
    void setplayeroutputs(PlayerOutputs* outputs) { outputs_ = outputs; }

    // Writes the four prefixes (at exit, and when the MIDI properties end with OK).
    void writemidiprefixes();

    // The note replacement list kept from one use to the next: "lastrepl.rpl" in the folder of the
    // settings file, which the user may write (the resource folder of an installed program is not
    // his). Read from the resource folder while the user has none of his own.
    static constexpr const char* lastreplacementname = "lastrepl.rpl";
    std::string lastreplacementsource() const;
    std::string lastreplacementtarget() const;
    // "RplDir": where the replacement list dialog loads and saves; by default the same folder.
    std::string replacementfolder() const;
    void setreplacementfolder(const std::string& path);
    // The folder of the settings file.
    std::string settingsfolder() const;
    // The settings file itself, for what the windows keep there (section "Window").
    QSettings& settings() { return *settings_; }

    // The settings file, for the settings of the dialogs (player, sequencer, replacement lists).
    std::string profilestring(const char* section, const char* key, const std::string& fallback) const;
    int profileint(const char* section, const char* key, int fallback) const;
    // Written to the file at once.
    void writeprofilestring(const char* section, const char* key, const std::string& value);
    void writeprofileint(const char* section, const char* key, int value);
    QString settingsfile() const;

    // The recent-file list, most recent first.
    std::vector<std::string> recentfiles() const;
    void addrecentfile(const std::string& path);
    void removerecentfile(const std::string& path);

    // Called when a setting changed that the view or the menus show (the main window sets it).
    std::function<void()> settingschanged;

    // The settings and values the other parts read while the program runs. The setters keep each
    // value as the program's rules say (written at once, or at exit) and tell the views.
    bool generateempty() const { return m_bGenerateEmpty != 0; }
    void setgenerateempty(bool on);
    const std::string& keyboard() const { return m_strKeyboard; }
    // The variant file prefix of slot 0 to 3: a folder, a '/' and the start of the variant file names.
    // Written by writemidiprefixes().
    const std::string& midiprefix(int slot) const { return midiprefix_[static_cast<size_t>(slot)]; }
    void setmidiprefix(int slot, const std::string& prefix);
    // "RESOURCEPATH": a file path whose folder holds the resources.
    const std::string& resourcesetting() const { return resourcesetting_; }
    const std::string& initstyle() const { return initstyle_; }
    bool autonoteretrigger() const { return autonoteretrigger_ != 0; }
    // Kept until exit.
    void setautonoteretrigger(bool on);
    // What the variant buttons of the MIDI properties do (0 play, 1 edit); not stored.
    int midiaction() const { return midiaction_; }
    void setmidiaction(int action) { midiaction_ = action; }
    // The help file in use.
    const std::string& helpfile() const { return helpfile_; }
    // The start-up's request for an empty document is answered without a dialog: true once, unless
    // dropped before (a file given on the command line).
    bool takefirstnewdocument() { return std::exchange(firstnewdocument_, false); }
    void dropfirstnewdocument() { firstnewdocument_ = false; }

private:
    void tellviews() const {
        if (settingschanged) settingschanged();
    }

    // The description's names of the two settings of the application; the others are the values the
    // whole program reads (g_strMidiPrefix, g_szResourcePath, g_szInitStyle, g_bAutoNoteRetrigger,
    // g_nMidiAction).
    int m_bGenerateEmpty = 0;
    std::string m_strKeyboard = stylekeyboard;
    std::array<std::string, styleslots> midiprefix_;
    std::string resourcesetting_;
    std::string initstyle_;
    int autonoteretrigger_ = 1;
    int midiaction_ = 0;
    std::string helpfile_;
    bool firstnewdocument_ = true;
    std::unique_ptr<QSettings> settings_;
    SystemOutputs systemoutputs_;
    PlayerOutputs* outputs_ = nullptr;
};
