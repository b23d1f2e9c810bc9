// The engine's messages come from the language sets: every key its sources name is in the English
// set (so no message shows as "#key"), every text of its blocks is used, and a failure reads in the
// chosen language with its values in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include <sys/stat.h>

#include "base/FileKind.h"
#include "keyboard/KeyboardCatalog.h"
#include "keyboard/ResourcePath.h"
#include "midi/MidiFile.h"
#include "style/StyleReader.h"
#include "text/TextSet.h"
#include "text/Texts.h"

namespace {

// Every "prefix.word..." literal of the sources in a folder of the project and its subfolders.
std::set<std::string> keysnamedin(const std::string& folder, const std::string& prefix) {
    // The group leaves out the quotes. Only a complete literal in lower case letters, digits,
    // dots, underscores and hyphens counts, so a key put together at run time is not found.
    const std::regex key("\"(" + prefix + "\\.[a-z0-9._-]+)\"");
    std::set<std::string> keys;
    const std::filesystem::path root = std::filesystem::path(SOURCE_DIR) / folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The matches point into the source text and the regex, so both have to outlive the loop.
        for (std::sregex_iterator it(source.begin(), source.end(), key), end; it != end; ++it)
            keys.insert((*it)[1].str());
    }
    return keys;
}

// Checks both directions for each layer: a key named in the sources must have an English text, and
// an English text under the layer's first word must be named in the layer's folder or in gui.
TEST(EngineTexts, EveryKeyOfTheEngineIsInTheEnglishSetAndEveryTextOfItsBlocksIsUsed) {
    const TextSet* en = Texts::set("en");
    ASSERT_NE(en, nullptr);
    // Each layer's folder and the first word of its keys.
    const std::pair<std::string, std::string> layers[] = {
        {"style", "style"}, {"keyboard", "keyboard"}, {"base", "file"}, {"midi", "midi"}};
    for (const auto& [folder, layer] : layers) {
        const std::set<std::string> named = keysnamedin(folder, layer);
        // An empty set would let the next loop pass without checking a thing.
        EXPECT_FALSE(named.empty()) << "no key found in " << folder << "/: the scan is broken";
        for (const std::string& key : named) EXPECT_NE(en->find(key), nullptr) << folder << "/ names " << key;
        // The desktop program has texts of its own under the same first word.
        std::set<std::string> used = named;
        // Merged into a copy, so the keys of gui count as used but are not themselves looked up in
        // the English set.
        used.merge(keysnamedin("gui", layer));
        for (const std::string& key : en->keys()) {
            // True only for a match at position 0. With the dot, "style." does not take in a key
            // that begins with "styles.".
            if (key.rfind(layer + ".", 0) == 0) {
                EXPECT_TRUE(used.count(key)) << key << " is used nowhere";
            }
        }
    }
}

// Gives each test a folder for broken input files and the resource path of a program in the build
// folder. The folder is not emptied between runs, so files are overwritten.
class EngineFailures : public ::testing::Test {
protected:
    void SetUp() override {
        setresourcepath(std::string(BIN_DIR) + "/outwove");
        dir_ = std::filesystem::path(TEST_TMP_DIR) / "enginetexts";
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The chosen language and the resource path outlast the test object, so both are put back
        // for later tests of the same process.
        Texts::choose(Texts::fallback);
        setresourcepath("");
    }
    std::string file(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir_ / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a reader gets the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir_;
};

// The first error the MIDI reader reports on a file.
std::string midifailure(const std::string& path) {
    // The inherited constructor opens the file as for a plain MidiFile, and the overridden error
    // keeps a copy of the first message. Later errors, which may only follow from the first, are
    // dropped.
    struct Reader : MidiFile {
        using MidiFile::MidiFile;
        std::string first;
        void error(const char* message) override {
            if (first.empty()) first = message;
        }
    } reader(path.c_str());
    reader.read();
    return reader.first;
}

// Reads only after a successful open. An empty result means that both steps succeeded or that no
// message was left, and it matches none of the expected texts.
std::string readerfailure(const std::string& path, int slot) {
    StyleReader reader;
    if (reader.open(path, slot, 0, 0) && reader.read()) return "";
    return reader.messages().count() > 0 ? reader.messages().item(0) : "";
}

// Provokes each failure twice, once per language, and compares the whole message, including the
// numbers, names and bytes put into it.
TEST_F(EngineFailures, ReadInTheChosenLanguageWithTheirValues) {
    std::ifstream demo(std::string(BIN_DIR) + "/demo.sty", std::ios::binary);
    const std::string style((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    // A demo file that cannot be opened reads as empty and stops the test here. The size also
    // makes sure that the cut below really removes something.
    ASSERT_GT(style.size(), 5000u);
    // Slot 0 starts at offset 96 and needs 6676 bytes, so it would end at 6772, well past the 5000
    // bytes kept.
    const std::string cut = file("cut.sty", style.substr(0, 5000));
    const std::string text = file("text.sty", std::string(200, 'x'));
    const std::string whole = file("demo.sty", style);
    const std::string missing = (dir_ / "missing.sty").string();
    const std::string fifo = (dir_ / "fifo.sty").string();
    // mkfifo fails on a name that exists, such as the FIFO left by an earlier run.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A data byte where a status byte must be, and a header chunk of five bytes.
    const std::string track("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\3\0\x3C\x40", 25);
    // The length 25 is given when the string is built because the bytes contain zeros, at which a
    // plain literal would end. The track's three bytes are a delta time of 0, then 3C, which is
    // below 80 and has no earlier status to rely on.
    const std::string nostatus = file("nostatus.mid", track);
    // The header announces 5 bytes where the standard has 6, so the division is one byte short.
    // The total is 8 + 5 + 8 = 21 bytes.
    const std::string shortheader = file("shortheader.mid", std::string("MThd\0\0\0\5\0\1\0\1\0MTrk\0\0\0\0", 21));
    // An accepted FIFO gives an empty string and so fails the comparison. Otherwise the reason
    // goes through leftalone, which makes the full sentence.
    auto kindfailure = [&] {
        std::string why;
        return regularorabsent(fifo, why) ? std::string() : leftalone(why);
    };

    auto keyboardfailure = [] {
        std::string message;
        return checkkeyboard("../krgi3", message) ? std::string() : message;
    };
    // The failure is a function and not a finished text, because the message has to be made anew
    // after each change of language.
    struct Case {
        std::function<std::string()> failure;
        const char* en;
        const char* de;
    };
    // The lambdas hold references to the paths above, which live until the test ends. Slot 7 is
    // asked of the complete demo file, so only the number can be at fault there.
    const Case cases[] = {
        {[&] { return readerfailure(cut, 0); },
         "style file is truncated: style 0 needs 6676 bytes at offset 96, the file has 5000 bytes",
         "Die Styledatei ist abgeschnitten: Style 0 braucht 6676 Bytes ab Offset 96, die Datei hat 5000 Bytes"},
        {[&] { return readerfailure(text, 0); }, "style file is not a valid KORG i3 style",
         "Die Styledatei ist kein gültiger KORG i3 Style"},
        {[&] { return readerfailure(missing, 0); }, "cannot find style file", "Die Styledatei wurde nicht gefunden"},
        {[&] { return readerfailure(whole, 7); }, "style number not existing", "Diese Stylenummer gibt es nicht"},
        {keyboardfailure, "invalid keyboard name ../krgi3: a name of the resource folder is expected, not a path",
         "Ungültiger Keyboardname ../krgi3: erwartet wird ein Name aus dem Ressourcenordner, kein Pfad"},
        {kindfailure, "not a regular file (a FIFO): it is left alone and nothing was changed",
         "keine gewöhnliche Datei (eine FIFO): bleibt unberührt, nichts wurde geändert"},
        {[&] { return midifailure(nostatus); }, "illegal midi command 3C", "ungültiger MIDI-Befehl 3C"},
        {[&] { return midifailure(shortheader); }, "illegal midi header", "ungültiger MIDI-Dateikopf"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Texts::choose("en"));
        // The left side is a std::string, so the texts are compared and not the pointers.
        EXPECT_EQ(c.failure(), c.en);
        ASSERT_TRUE(Texts::choose("de"));
        EXPECT_EQ(c.failure(), c.de);
    }
}

// Checks the message in pieces, because the path and the full list of keyboards in it depend on
// the build.
TEST_F(EngineFailures, AnUndescribedKeyboardListsTheOnesThereInTheChosenLanguage) {
    ASSERT_TRUE(Texts::choose("de"));
    std::string message;
    EXPECT_FALSE(checkkeyboard("nosuch", message));
    EXPECT_EQ(message.rfind("Das Keyboard nosuch ist nicht beschrieben: ", 0), 0u) << message;
    EXPECT_NE(message.find(" wurde nicht gefunden; Vorhandene Keyboards: "), std::string::npos) << message;
    // The spaces on both sides make sure that i3 stands as a name of its own and not as part of a
    // longer one such as krgi3.
    EXPECT_NE(message.find(" i3 "), std::string::npos) << message;
    // The list is a text of its own inside the message, so this catches an English phrase left
    // within the German sentence.
    EXPECT_EQ(message.find("keyboards there"), std::string::npos) << message;
}

}  // namespace
