/*
 * Loads the program's settings from an INI file and writes changes back to it. InitInstance copies
 * the long-lived values into members, while the player, sequencer, output, replacement folder and
 * recent-file entries stay in QSettings and are looked up at each call. The write helpers flush to
 * disk at once, but the variant prefixes and the retrigger option wait in memory for
 * writemidiprefixes or ExitInstance. The setters for values held in members change the member
 * first and call tellviews last, so the callback already sees the new state.
 */
#include "gui/app/CVelmoraApp.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>
#include <optional>

#include "base/FileKind.h"
#include "base/TemporaryFile.h"
#include "gui/app/ExternalProgram.h"
#include "keyboard/DataFolder.h"
#include "keyboard/ResourcePath.h"
#include "text/TextIds.h"
#include "text/Texts.h"

namespace {

constexpr const char* recentsection = "RecentFiles";

// QSettings takes the part before the slash as the INI section, so "MIDI" and "KEYBOARD" become
// the entry KEYBOARD under [MIDI].
QString settingskey(const char* section, const char* key) {
    return QString::fromLatin1(section) + "/" + QString::fromLatin1(key);
}

// Slots count from 0 in the code but from 1 in the file: slot 0 is stored as "Prefix1".
std::string prefixkey(int slot) {
    return "Prefix" + std::to_string(slot + 1);
}

// Where the slots' variant files go until the user chooses: beside the program, where the user may
// make files there. An installed program's folder belongs to the system; there they go to a folder of
// the user's own ("velmora" in the music folder), made now, so that the first "-->" can write them.
std::string defaultvariantfolder() {
    // The result must be empty or end in a slash, because file name starts such as "sty1_" are
    // appended to it directly.
    const std::string beside = resourcepath("");
    // An empty path means the current folder, hence the ".". The trial file is what tells whether
    // files can be made there; when the path is no directory at all, the trial is skipped and the
    // path returned as it is.
    if (filekind(beside.empty() ? "." : beside) != FileKind::directory || TemporaryFile(beside + "sty1_").ok())
        return beside;
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty()) music = QDir::homePath();
    const QString own = QDir(music).filePath("velmora");
    // mkpath also succeeds when the folder already exists, so only a real failure falls back to
    // the folder beside the program.
    if (!QDir().mkpath(own)) return beside;
    return own.toStdString() + "/";
}

}  // namespace

// Only opens the settings; the members keep their initial values until InitInstance reads the
// file.
CVelmoraApp::CVelmoraApp(const QString& settingsfile) {
    if (settingsfile.isEmpty())
        settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "velmora", "velmora");
    else
        settings_ = std::make_unique<QSettings>(settingsfile, QSettings::IniFormat);
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
CVelmoraApp::~CVelmoraApp() = default;

// Starts at index 1 to skip the program name. Help does not end the loop, so a wrong argument
// after -h still makes the call fail. When --lang is given twice, the later one counts.
bool CVelmoraApp::parsecommandline(const QStringList& arguments, CommandLine& result) {
    result = CommandLine{};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            result.help = true;
        } else if (argument == "--lang" || argument.startsWith("--lang=")) {
            if (argument == "--lang" && i + 1 >= arguments.size()) {
                result.error = "--lang needs a language";
                return false;
            }
            // The separate form takes the following argument and steps past it, so it is not read
            // again as a style file. In the joined form the value starts after the 7 characters of
            // "--lang=": "--lang=de" gives "de".
            result.language = argument == "--lang" ? arguments[++i] : argument.mid(7);
            if (!Texts::has(result.language.toStdString())) {
                std::string known;
                for (const std::string& language : Texts::languages()) known += (known.empty() ? "" : ", ") + language;
                result.error =
                    "unknown language " + result.language + "; one of " + QString::fromStdString(known) + " expected";
                return false;
            }
        } else if (argument.startsWith("-") && argument != "-") {
            // A lone "-" is not treated as an option and falls through to the style file.
            result.error = "unknown option " + argument;
            return false;
        } else if (result.file.isEmpty()) {
            result.file = argument;
        } else {
            result.error = "only one style file can be opened: " + argument;
            return false;
        }
    }
    return true;
}

QString CVelmoraApp::usage() {
    return "usage: velmora [--lang de|en] [--help] [--version] [FILE.sty]";
}

// An unknown requested language is no error here; the choice moves on to the system's. Only the
// first interface language is looked at, even when a later one has a text set.
std::string CVelmoraApp::chooselanguage(const QStringList& uilanguages, const QString& requested) {
    if (!requested.isEmpty() && Texts::has(requested.toStdString())) return requested.toStdString();
    if (!uilanguages.isEmpty()) {
        // "de-DE", "de_AT", "de": the language part decides.
        std::string language = uilanguages.front().toLower().toStdString();
        // Without a separator find_first_of returns npos and substr keeps the whole string, so
        // "de" passes unchanged.
        language = language.substr(0, language.find_first_of("-_"));
        if (Texts::has(language)) return language;
    }
    return Texts::fallback;
}

// The values the members hold on entry serve as the fallbacks for entries missing from the file.
void CVelmoraApp::InitInstance(const std::string& programpath) {
    m_bGenerateEmpty = profileint("MIDI", "GenerateEmpty", m_bGenerateEmpty);
    m_strKeyboard = profilestring("MIDI", "KEYBOARD", m_strKeyboard);

    // The help file lies in the data folder (beside the program, else ../share/velmora), and so do the
    // resources: the path of the one names the folder of the other the first time, and is kept from then on.
    const std::string folder = datafolder(programpath);
    const std::string defaulthelp = folder + helpfilename;
    std::string resource = profilestring("MIDI", "RESOURCEPATH", "");
    if (resource.empty()) {
        resource = defaulthelp;
        writeprofilestring("MIDI", "RESOURCEPATH", resource);
    }
    resourcesetting_ = resource;
    // Must come before the loop and the initialisation style below: both call resourcepath(),
    // whose folder is set here.
    setresourcepath(resourcesetting_);

    // Looked for only when a slot has no prefix yet (the first start).
    std::optional<std::string> variantfolder;
    for (int slot = 0; slot < styleslots; ++slot) {
        const std::string key = prefixkey(slot);
        if (!variantfolder && !settings_->contains(settingskey("MIDI", key.c_str())))
            variantfolder = defaultvariantfolder();
        // A stored prefix wins over the fallback built here. With the folder
        // "/home/u/Music/velmora/", slot 0 without an entry gets "/home/u/Music/velmora/sty1_".
        // The empty value_or applies only while no slot so far lacked its entry, and then the
        // fallback goes unused. Nothing is stored yet; that is left to writemidiprefixes.
        midiprefix_[slot] =
            profilestring("MIDI", key.c_str(), variantfolder.value_or("") + "sty" + std::to_string(slot + 1) + "_");
    }
    initstyle_ = profilestring("STYLE", "InitStyle", resourcepath("init.sty"));
    autonoteretrigger_ = profileint("STYLE", "AutoNoteRetrigger", 1);

    // The German set has a help file of its own; without it the default stays.
    helpfile_ = defaulthelp;
    // The active text set decides, by the first letter of its own language name, which is why it
    // must be chosen before this call.
    const std::string& language = Texts::text(TextId::languagename);
    if (!language.empty() && language[0] == 'D') {
        const std::string german = folder + germanhelpfilename;
        // The help file is sought in the program's data folder, not in the stored RESOURCEPATH, so
        // changing that entry does not move the help.
        if (readableregular(german)) helpfile_ = german;
    }
}

void CVelmoraApp::ExitInstance() {
    // Needs no sync of its own: writemidiprefixes flushes the settings right after.
    settings_->setValue(settingskey("STYLE", "AutoNoteRetrigger"), autonoteretrigger_);
    writemidiprefixes();
}

// Stores what setmidiprefix has so far changed only in memory, with one flush after the last slot.
void CVelmoraApp::writemidiprefixes() {
    for (int slot = 0; slot < styleslots; ++slot)
        settings_->setValue(settingskey("MIDI", prefixkey(slot).c_str()), QString::fromStdString(midiprefix_[slot]));
    settings_->sync();
}

// The defaults stand in only for missing entries. A program stored as empty stays empty, and
// runprogram then reports that none is chosen.
CVelmoraApp::ProgramChoice CVelmoraApp::midiplayer() const {
    return {profilestring("MIDI", "MIDIPlayer", defaultplayer),
            profilestring("MIDI", "MIDIPlayerArguments", defaultplayerarguments)};
}

CVelmoraApp::ProgramChoice CVelmoraApp::midisequencer() const {
    return {profilestring("MIDI", "MIDISequencer", defaultsequencer),
            profilestring("MIDI", "MIDISequencerArguments", defaultsequencerarguments)};
}

void CVelmoraApp::setmidiplayer(const ProgramChoice& choice) {
    writeprofilestring("MIDI", "MIDIPlayer", choice.program);
    writeprofilestring("MIDI", "MIDIPlayerArguments", choice.arguments);
}

void CVelmoraApp::setmidisequencer(const ProgramChoice& choice) {
    writeprofilestring("MIDI", "MIDISequencer", choice.program);
    writeprofilestring("MIDI", "MIDISequencerArguments", choice.arguments);
}

namespace {

struct OutputName {
    PlayerChoice::Output output;
    const char* name;
};
// Read in both directions, by playerchoice and setplayerchoice, so the stored names stay in step.
// An output without a row here would not be written, and the old entry would remain.
constexpr OutputName outputnames[] = {{PlayerChoice::Output::synthesizer, "synthesizer"},
                                      {PlayerChoice::Output::port, "port"},
                                      {PlayerChoice::Output::program, "program"}};

}  // namespace

PlayerChoice CVelmoraApp::playerchoice() const {
    PlayerChoice choice;
    // Without a synthesizer in this build, the external player stays what plays.
    choice.output = Synthesizer::available() ? PlayerChoice::Output::synthesizer : PlayerChoice::Output::program;
    // A missing or unknown name matches no row and leaves the default chosen above.
    const std::string output = profilestring("MIDI", "MIDIOutput", "");
    for (const OutputName& known : outputnames)
        if (output == known.name) choice.output = known.output;
    choice.port = profilestring("MIDI", "MIDIPort", "");
    choice.soundfont = profilestring("MIDI", "SoundFont", "");
    choice.audiodriver = profilestring("MIDI", "AudioDriver", "");
    return choice;
}

void CVelmoraApp::setplayerchoice(const PlayerChoice& choice) {
    for (const OutputName& known : outputnames)
        if (choice.output == known.output) writeprofilestring("MIDI", "MIDIOutput", known.name);
    writeprofilestring("MIDI", "MIDIPort", choice.port);
    writeprofilestring("MIDI", "SoundFont", choice.soundfont);
    writeprofilestring("MIDI", "AudioDriver", choice.audiodriver);
}

// The replacement outputs are not owned here; they must live until they are replaced or reset to
// null.
PlayerOutputs& CVelmoraApp::playeroutputs() {
    return outputs_ != nullptr ? *outputs_ : systemoutputs_;
}

namespace {

// `nonechosen` is the text id reported when the program is empty. `message` is set only on
// failure; success leaves it as the caller had it.
bool runprogram(const CVelmoraApp::ProgramChoice& choice, int nonechosen, const std::string& file,
                std::string& message) {
    if (choice.program.empty()) {
        message = Texts::text(nonechosen);
        return false;
    }
    const QString program = QString::fromStdString(choice.program);
    const QStringList arguments =
        ExternalProgram::arguments(QString::fromStdString(choice.arguments), QString::fromStdString(file));
    if (ExternalProgram::start(program, arguments)) return true;
    message = Texts::text(TextId::cannotexecute) + ExternalProgram::commandline(program, arguments).toStdString();
    return false;
}

}  // namespace

// Looks the choice up at every start, so a changed player counts from the next call on.
bool CVelmoraApp::RunMidiPlayer(const std::string& file, std::string& message) const {
    return runprogram(midiplayer(), TextId::noplayerchosen, file, message);
}

bool CVelmoraApp::RunMidiSequencer(const std::string& file, std::string& message) const {
    return runprogram(midisequencer(), TextId::nosequencerchosen, file, message);
}

std::string CVelmoraApp::settingsfolder() const {
    return QFileInfo(settings_->fileName()).absolutePath().toStdString();
}

std::string CVelmoraApp::lastreplacementtarget() const {
    return (std::filesystem::path(settingsfolder()) / lastreplacementname).string();
}

std::string CVelmoraApp::lastreplacementsource() const {
    const std::string own = lastreplacementtarget();
    // Whatever exists under that name counts as the user's own, even if it is no regular file;
    // only a missing one leads to the resource folder.
    if (filekind(own) != FileKind::missing) return own;
    return resourcepath(lastreplacementname);
}

std::string CVelmoraApp::replacementfolder() const {
    return profilestring("MIDI", "RplDir", (std::filesystem::path(settingsfolder()) / "*.rpl").string());
}

void CVelmoraApp::setreplacementfolder(const std::string& path) {
    writeprofilestring("MIDI", "RplDir", path);
}

void CVelmoraApp::SetKeyboard(const std::string& name) {
    m_strKeyboard = name;
    writeprofilestring("MIDI", "KEYBOARD", m_strKeyboard);
    tellviews();
}

void CVelmoraApp::setgenerateempty(bool on) {
    m_bGenerateEmpty = on ? 1 : 0;
    writeprofileint("MIDI", "GenerateEmpty", m_bGenerateEmpty);
    tellviews();
}

void CVelmoraApp::togglegenerateempty() {
    setgenerateempty(!generateempty());
}

// Changes only the member; the file gets the value in ExitInstance.
void CVelmoraApp::setautonoteretrigger(bool on) {
    autonoteretrigger_ = on ? 1 : 0;
    tellviews();
}

void CVelmoraApp::toggleautonoteretrigger() {
    setautonoteretrigger(!autonoteretrigger());
}

void CVelmoraApp::setinitstyle(const std::string& path) {
    initstyle_ = path;
    writeprofilestring("STYLE", "InitStyle", initstyle_);
    tellviews();
}

// `slot` must lie between 0 and styleslots - 1. The new prefix reaches the file only through
// writemidiprefixes.
void CVelmoraApp::setmidiprefix(int slot, const std::string& prefix) {
    midiprefix_[static_cast<size_t>(slot)] = prefix;
    tellviews();
}

// Tells a missing entry from an empty one: the fallback replaces only the missing one, and a
// stored empty string comes back empty.
std::string CVelmoraApp::profilestring(const char* section, const char* key, const std::string& fallback) const {
    const QVariant value = settings_->value(settingskey(section, key));
    return value.isValid() ? value.toString().toStdString() : fallback;
}

// Missing entries and text that is no number both clear `ok` and give the fallback; a stored 0 is
// kept as a value.
int CVelmoraApp::profileint(const char* section, const char* key, int fallback) const {
    bool ok = false;
    const int value = settings_->value(settingskey(section, key)).toInt(&ok);
    return ok ? value : fallback;
}

void CVelmoraApp::writeprofilestring(const char* section, const char* key, const std::string& value) {
    settings_->setValue(settingskey(section, key), QString::fromStdString(value));
    settings_->sync();
}

void CVelmoraApp::writeprofileint(const char* section, const char* key, int value) {
    settings_->setValue(settingskey(section, key), value);
    settings_->sync();
}

QString CVelmoraApp::settingsfile() const {
    return settings_->fileName();
}

// Missing or empty entries are skipped, so the result has no gaps: File1 and File3 alone give a
// list of two.
std::vector<std::string> CVelmoraApp::recentfiles() const {
    std::vector<std::string> files;
    for (int n = 1; n <= recentfilecount; ++n) {
        const std::string file = profilestring(recentsection, ("File" + std::to_string(n)).c_str(), "");
        if (!file.empty()) files.push_back(file);
    }
    return files;
}

namespace {

// Goes through all the numbered keys, not just those in use, so a shortened list leaves no old
// entries behind: three files write File1 to File3 and remove the rest.
void writerecent(QSettings& settings, const std::vector<std::string>& files) {
    for (int n = 1; n <= CVelmoraApp::recentfilecount; ++n) {
        const QString key = settingskey(recentsection, ("File" + std::to_string(n)).c_str());
        if (n <= static_cast<int>(files.size()))
            settings.setValue(key, QString::fromStdString(files[static_cast<size_t>(n - 1)]));
        else
            settings.remove(key);
    }
    settings.sync();
}

}  // namespace

void CVelmoraApp::addrecentfile(const std::string& path) {
    std::vector<std::string> files = recentfiles();
    // Erasing before inserting moves a known file to the front instead of listing it twice: A, B,
    // C with C added becomes C, A, B. Paths are compared as plain text, so two spellings of one
    // file count as two entries.
    std::erase(files, path);
    files.insert(files.begin(), path);
    // A new file on a full list of 16 makes 17, and the oldest at the end is dropped.
    if (files.size() > static_cast<size_t>(recentfilecount)) files.resize(recentfilecount);
    writerecent(*settings_, files);
}

// A path that is not listed leaves the order as it was; the entries are simply written again.
void CVelmoraApp::removerecentfile(const std::string& path) {
    std::vector<std::string> files = recentfiles();
    std::erase(files, path);
    writerecent(*settings_, files);
}
