// The numbered strings of both language sets hold the texts they were written with; every language
// file is built in and reads without a problem; a text a set lacks falls back to English and then to a
// visible marker; and the values are filled into texts without ever using a text as a printf format.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text/EmbeddedTexts.h"
#include "text/TextFormat.h"
#include "text/TextSet.h"
#include "text/Texts.h"

namespace {

// Pairs a number with the whole expected text, embedded line breaks included. The comparison is by
// content and exact, so losing the trailing blank of "e.g. " counts as a failure.
struct Expected {
    int number;
    const char* text;
};

// Every numbered string of the English set as the resource set lists it; 128 (the document template)
// and 57344 (the application title) are the same as in the German set.
const Expected english[] = {
    {128, "velmora\n\nVelmora\nKORG i3 styles (*.sty)\n.sty\nVelmora.Document\nVelmora Document"},
    {129, "not"},
    {130, "available"},
    {131, "English"},
    {32773, "Generate or ignore empty style tracks"},
    {32774, "Define program for playing midi tracks with keyboard"},
    {32775, "Choose a program to edit MIDI files"},
    {32776, "Replace selected style by empty style"},
    {32777, "Choose an initial KORG i3 style, required for creating new styles"},
    {32778, "a file korgXXX.p should be available that describes the keyboard"},
    {32779, "Programs (*.exe)|*.exe|All Files (*.*)|*.*||"},
    {32787, "use XG compatible soundcard or keyboard for midi output"},
    {32788, "Volume of instrument track PERC should be set to 0 in style properties\nGM"},
    {32790, "Display help for current task or command\nHelp"},
    {32791, "Automatically turn on Note Retrigger switches ON for instruments with longer notes"},
    {57344, "Velmora"},
    {57345, "For Help, press F1"},
    {57346, "Select an object on which to get Help"},
    {57600, "Create a new empty style\nNew"},
    {57601, "Open an existing style file\nOpen"},
    {57604, "Save style to a new location or name\nSave As"},
    {57616, "Open this document"},
    {57643, "Undo the last action\nUndo"},
    {57645, "middle C"},
    {57646, "B"},
    {57648, "No MIDI player chosen yet. Choose one using the options menu."},
    {57649, "No MIDI sequencer chosen yet. Choose one using the options menu."},
    {57650, "Could not execute program:\n"},
    {57651, "KORG i3 Style Files (*.sty)|*.sty"},
    {57652, "<no style loaded>"},
    {57654, "cannot be opened. Not a valid KORG i3 style."},
    {57655, "Must open or create a style first!"},
    {57656, "Error converting style to MIDI files. Probably style is not a valid KORG i3 style"},
    {57657, "load track"},
    {57658, "save to MIDI file"},
    {57659, "Style is empty"},
    {57660, "Error: Could not extract any track from style"},
    {57661, "Style to MIDI files converted successfully"},
    {57662, "Error: Could not create style"},
    {57663, "loading MIDI files ..."},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {57667, "List Help topics\nHelp Topics"},
    {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
    {57670, "Display help for current task or command\nHelp"},
    {57671, "Start help"},
    {57672, "convert to style ..."},
    {57673, "Style updated successful"},
    {57674, "Error: Could not modify style name"},
    {57675, "Style name changed successfully"},
    {57676, "Style initialized successfully"},
    {57677, "Copying style failed"},
    {57678, "Do you want to replace file %s by file %s?"},
    {57679, "style backup reactivated and loaded successfully"},
    {57682, "%d files"},
    {57683, "recent update"},
    {57684, "Style Filename:   %s"},
    {57685, "(no file loaded)"},
    {57686, "MIDI optimized for: "},
    {57687, "Style Filesize:   %ld Bytes"},
    {57688, "WARNING: Style is too big for keyboard!!!!"},
    {57689, "Style properties:"},
    {57690, "MIDI files:"},
    {57693, "Start renumbering these MIDI channels?"},
    {57694, "MIDI style tracks (*.mid)|*.mid|All Files (*.*)|*.*||"},
    {57695, "e.g. "},
    {57696, "Error in "},
    {57697, "Warning in "},
    {57698, "Errors: %d   Warnings: %d"},
    {57699, "midi track #%d, channel #%d constains volume changes (ctrl #7) in middle of track, that makes volume not "
            "changable by arrangements"},
    {57700, "midi track #%d, channel #%d constains balance (ctrl #10) changes in middle of track, that makes balance "
            "not changable for arrangements"},
    {57701, "midi track #%d, channel #%d constains program changes in middle of track, that makes program not "
            "changable for arrangements"},
    {57702, "tempo should be set only at beginning of first track"},
    {57703, "tempo changes during files, should be same in all files"},
    {57704, "tempo outside of range 40-240 beats/min"},
    {57705, "used channel %d which is ignored at conversion."},
    {57706, "channel %d uses balance (ctrl #10) value %d that can't be converted to panpot and will be constant for "
            "arrangements"},
    {57707, "    (valid balance values for panpot initialization are:"},
    {57708, "  PRG=ommit)"},
    {57709, "MIDI operation failed at file %s"},
    {57710, "Start removing controllers in MIDI files?"},
    {57711, "Start removing programs in MIDI files?"},
    {57712, "All files look ok, can't complain."},
    {57713, "Check MIDI files for style conversion"},
    {57714, "Start replacing note numbers in MIDI files?"},
    {57715, "Could not open style %s for modifications, maybe write protected"},
    {57716, "Note replacement definitions (*.rpl)|*.rpl|All Files (*.*)|*.*||"},
    {57717, "channel %d note %s -> channel %d note %s"},
    {57718, "Could not modify style file, maybe readonly"},
    {57719, "%d Measures"},
    {59142, "This file is not a style track midi file. Choose a MIDI file that ends with filename suffix v11.mid, "
            "i11.mid, e11.mid ..."},
    {59392, "Show or hide the toolbar\nToggle ToolBar"},
    {59393, "Show or hide the status bar\nToggle StatusBar"},
};
// Every numbered German text that the program's descriptions quote, with its number.
const Expected german[] = {
    {128, "velmora\n\nVelmora\nKORG i3 styles (*.sty)\n.sty\nVelmora.Document\nVelmora Document"},
    {129, "nicht"},
    {130, "verfügbar"},
    {131, "Deutsch"},
    {32773, "Erzeuge oder ignoriere leere Styleteile"},
    {32774, "Auswahl eines Programms zum Spielen der MIDI Stücke mit einem Keyboard"},
    {32775, "Wählen Sie ein Programm aus mit dem Sie MIDI Dateien editieren (MIDI Sequenzer)."},
    {32776, "Ersetzt den selektierten Style durch einen leeren Style"},
    {32777, "Wählen Sie einen Initialisierungsstyle, der für das Erzeugen neuer Styles als Vorlage verwendet wird."},
    {32778,
     "eine Datei namens korgXXX.p sollte exisitieren, die Ihr Keyboard beschreibt (Programme, Bänke, MIDI Adressen)"},
    {32779, "Programme (*.exe)|*.exe|Alle Dateien (*.*)|*.*||"},
    {32787, "benutze eine XG kompatible Soundkarte oder Keyboard für die MIDI Ausgaben"},
    {32788,
     "General MIDI, die Lautstärke der PERC Spur sollte auf 0 gesetzt werden in den Style Eigenschaften\nGeneral MIDI"},
    {32790, "Anzeige der Hilfe für die aktuelle Aufgabe oder Befehl\nHilfe"},
    {32791, "Automatische Bestimmung der Notenretrigger Schalter, EIN falls längere Noten benutzt wurden"},
    {57344, "Velmora"},
    {57600, "Erzeugung eines neuen leeren Styles\nNeu"},
    {57601, "Öffnen einer existierenden Styledatei\nÖffnen"},
    {57604, "Speichert das aktuelle Dokument unter anderem Namen oder Verzeichnis\nSpeichern unter"},
    {57616, "Dieses Dokument öffnen"},
    {57643, "Letzte Aktion zurücknehmen\nZurück"},
    {57645, "Mittel-C"},
    {57646, "H"},
    {57648, "Es ist kein MIDIplayer definiert. Wählen Sie ein Programm zum MIDI Spielen im Optionenmenü."},
    {57649, "Es ist kein MIDI Editor (Sequenzer) definiert. Wählen Sie einen im Optionenmenü aus."},
    {57650, "Das Programm konnte nicht gestartet werden:\n"},
    {57651, "KORG i3 Style Dateien (*.sty)|*.sty"},
    {57652, "<kein Style geladen>"},
    {57654, "kann nicht geöffnet werden. Es ist kein gültiger KORG i3 Style."},
    {57655, "Zuerst muß ein Style geöffnet oder neu erzeugt werden!"},
    {57656,
     "Fehler beim Konvertieren des Styles in MIDI Dateien. Möglicherweise ist der Style kein gültiger KORG i3 Style."},
    {57657, "lade Variante"},
    {57658, "speichere in MIDI Datei"},
    {57659, "Der Style ist leer"},
    {57660, "Fehler: Es konnte keine Stylevariante extrahiert werden."},
    {57661, "Der Style konnte erfolgreich in MIDI Dateien konvertiert werden"},
    {57662, "Fehler: der Style konnte nicht erzeugt werden"},
    {57663, "lade MIDI Dateien ..."},
    {57665, "Anwendung beenden;Dokumente werden automatisch gespeichert.\nBeenden"},
    {57667, "Hilfethemen anzeigen\nHilfethemen"},
    {57672, "in einen Style konvertieren  ..."},
    {57673, "Style wurde erfolgreich modifiziert"},
    {57674, "Fehler: Der Stylename konnte nicht verändert werden"},
    {57675, "Der Stylename wurde erfolgreich geändert"},
    {57676, "Der Style wurde erfolgreich initialisiert"},
    {57677, "Fehler beim Kopieren des Styles"},
    {57678, "Möchten Sie die Datei %s durch die Datei %s ersetzen?"},
    {57679, "Der Sicherungsstyle wurde erfolgreich geladen"},
    {57682, "%d Dateien"},
    {57683, "letzte Änderung"},
    {57684, "Style Dateiname:   %s"},
    {57685, "(keine Datei geladen)"},
    {57686, "MIDI ist optimiert für Ausgabe mit:"},
    {57687, "Style Dateigröße:   %ld Bytes"},
    {57688, "Warnung: Die Styledatei ist für das Korg Keyboard zu groß!!!!"},
    {57689, "Style Eigenschaften:"},
    {57690, "MIDI Dateien:"},
    {57693, "Umnummerieren der MIDI Kanäle starten?"},
    {57694, "MIDI Stylevarianten (*.mid)|*.mid|All Files (*.*)|*.*||"},
    {57695, "z.B. "},
    {57696, "Fehler in "},
    {57697, "Warnung in "},
    {57698, "Fehler: %d   Warnungen: %d"},
    {57699, "Die MIDI Spur #%d, Kanal #%d  enthält Lautstärkenänderungen (Kontroller #7) mitten in der Spur, dadurch "
            "wird die Lautstärkenänderung durch das Arrangement verhindert."},
    {57700, "Die MIDI Spur #%d, Kanal #%d enthält Balance-Änderungen (Kontroller #10) mitten in der Spur, dadurch "
            "werden Änderungen der Balance im Arrangement verhindert"},
    {57701, "MIDI Spur #%d, Kanal #%d enthält Programmänderungen mitten in der Spur, dadurch werden Programmänderungen "
            "im Arrangement verhindert"},
    {57702, "Tempo sollte nur am Beginn der ersten Spur gesetzt werden"},
    {57703, "Tempoänderungen mitten in der Spur, der Style kann nur ein Tempo haben, deshalb sollten alle Dateien "
            "dasselbe Tempo haben"},
    {57704, "Tempo verwendet das außerhalb des gültigen Bereichs 40-240 Beats/Minute liegt"},
    {57705, "Kanal  %d wird verwendet, das bei Konvertierung ignoriert wird."},
    {57706, "Kanal %d benutzt Balance  (Kontrollerl #10) mit Wert %d, der nicht in Style Panpotwert konvertiert werden "
            "kann sondern ein fixer Kontroll #10 Wert bleibt, der mit Arrangement nicht mehr verändert werden kann."},
    {57707, "    (gültige Balancewerte für Style-Panpot Initialisierung sind:"},
    {57708, "  PRG=nicht angegeben)"},
    {57709, "MIDI Operation konnte an Datei %s nicht durchgeführt werden"},
    {57710, "Kontroller in MIDI Dateien löschen starten?"},
    {57711, "Programme in MIDI Dateien löschen starten?"},
    {57712, "Alle Dateien sehen gut aus, keine Beschwerden."},
    {57713, "Prüfe MIDI Dateien auf Tauglichkeit zur Stylekonvertierung"},
    {57714, "Notennummern in MIDI Dateien ersetzen starten?"},
    {57715, "Styledatei %s konnte nicht zum Ändern geöffnet werden, vielleicht ist sie schreibgeschützt oder  wird "
            "gerade verwendet"},
    {57716, "Notenersatz-Definitionen (*.rpl)|*.rpl|All Files (*.*)|*.*||"},
    {57717, "Kanal %d Note %s -> Kanal %d Note %s"},
    {57718, "Konnte Styledatei nicht ändern, möglicherweise schreibgeschützt"},
    {57719, "%d Takte"},
    {59142, "Das ist kein Stylevarianten MIDI Datei. Wählen Sie eine MIDI Datei die mit folgenden Namen endet v11.mid, "
            "i11.mid, e11.mid ..."},
    {59392, "Befehlsleiste anzeigen oder verstecken\nBefehlsleiste ein/aus"},
    {59393, "Statusleiste zeigen oder verstecken\nStatusleiste ein/aus"},
};

// Checks each entry of the half-open range [begin, end) against the language's own set and not
// through Texts::text, whose fallback to English would hide a missing translation. The check runs
// one way: a number that the set has and the table lacks goes unnoticed.
void expectset(const char* language, const Expected* begin, const Expected* end) {
    const TextSet* set = Texts::set(language);
    // An ASSERT ends this helper and not the test that called it, so a caller must not go on to
    // rely on the set being there. Here it keeps a null set from being dereferenced.
    ASSERT_NE(set, nullptr) << language;
    for (const Expected* e = begin; e != end; ++e) {
        const std::string* found = set->find(e->number);
        // A missing number ends the walk, so the entries after it are not compared in that run. A
        // wrong text is reported by the EXPECT below and the walk goes on.
        ASSERT_NE(found, nullptr) << language << " lacks " << e->number;
        EXPECT_EQ(*found, e->text) << language << " " << e->number;
    }
}

// The conversions of a text in order ("%d", "%s", "%ld"), which every translation must keep.
std::vector<std::string> conversions(const std::string& text) {
    // Each conversion is kept with its flags, width and length letter. "Style Filesize:   %ld
    // Bytes" gives {"%ld"}, so a translation with "%d" in that place would compare as different. A
    // text without a percent sign gives an empty list.
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // j runs over flags, digits and the letter l and stops at the conversion character. For
        // "%-5s" with i = 0 it stops at 3, and the substring of j - i + 1 = 4 characters is the
        // whole conversion.
        std::size_t j = i + 1;
        while (j < text.size() && std::string_view("-+0123456789l").find(text[j]) != std::string_view::npos) ++j;
        // A percent sign with no conversion character before the end of the text is left out. One
        // in plain wording does count: "(%)" yields "%)", which compares equal as long as the
        // translation has the same sign and bracket.
        if (j < text.size()) found.push_back(text.substr(i, j - i + 1));
        // The loop's own ++i then steps past the conversion character. Without this jump the
        // second sign of "%%" would be read as the start of another conversion.
        i = j;
    }
    return found;
}

// The chosen language belongs to Texts as a whole and not to an object, so it outlives a test.
// Tests that switch it use this fixture to keep their choice from reaching the next test.
class TextsTest : public ::testing::Test {
protected:
    // GoogleTest calls TearDown even when an ASSERT has left the test body early, so the tests
    // need no reset of their own.
    void TearDown() override { Texts::choose(Texts::fallback); }
};

TEST_F(TextsTest, EnglishSetHoldsEveryNumberedString) {
    // The range comes from the array's own bounds, so a line added to the table is checked without
    // a change here.
    expectset("en", std::begin(english), std::end(english));
}

// This table is shorter than the English one. Number 57345, for instance, is left out, and a later
// test expects the English text for it when German is chosen.
TEST_F(TextsTest, GermanSetHoldsEveryQuotedText) {
    expectset("de", std::begin(german), std::end(german));
}

// Parses the embedded data again instead of asking Texts, because the result of the parse and its
// list of problems are what is being checked. A skipped line would otherwise show up just as a
// missing text, without its reason.
TEST_F(TextsTest, BothSetsAreBuiltInAndReadWithoutAProblem) {
    std::set<std::string> languages;
    for (std::size_t i = 0; i < embeddedtextcount; ++i) {
        // Set and problem list are new for each language. A number given twice is a problem to the
        // parser, so the entries of one language must not be present when the next one is read.
        TextSet set;
        std::vector<std::string> problems;
        // Data and size are passed together, so the view does not depend on a terminating zero.
        // The failure message asks for the first problem just when there is one, since front() of
        // an empty vector is undefined.
        EXPECT_TRUE(set.parse(std::string_view(embeddedtexts[i].data, embeddedtexts[i].size), &problems))
            << embeddedtexts[i].language << ": " << (problems.empty() ? "" : problems.front());
        // std::set sorts the names and drops duplicates, which gives the comparison at the end its
        // expected order.
        languages.insert(embeddedtexts[i].language);
    }
    EXPECT_TRUE(languages.count("de"));
    EXPECT_TRUE(languages.count("en"));
    // Texts must report each embedded language once and in sorted order. Further languages beside
    // "de" and "en" may be embedded without breaking this test.
    EXPECT_EQ(Texts::languages(), std::vector<std::string>(languages.begin(), languages.end()));
}

// A number or key a translation has is one English has too (else a text would be missing when that
// language is not chosen), and the translation takes the same values in the same order.
TEST_F(TextsTest, EveryTranslatedTextIsInEnglishWithTheSameConversions) {
    // English is the base of both comparisons below, so its set has to exist before the loop looks
    // anything up in it.
    const TextSet* en = Texts::set("en");
    ASSERT_NE(en, nullptr);
    // The walk includes English, which is compared with itself and passes. Adding a language
    // brings it under this test without a change here.
    for (const std::string& language : Texts::languages()) {
        const TextSet* set = Texts::set(language);
        // The direction is from the translation to English. A number that English has and the
        // translation lacks is no failure, because Texts fills that gap with the English text.
        for (int number : set->numbers()) {
            const std::string* base = en->find(number);
            ASSERT_NE(base, nullptr) << language << " has " << number << ", English has not";
            // Order matters because the values are handed over by position. For 57717 both sides
            // give {"%d", "%s", "%d", "%s"}; a translation that named the note before its channel
            // would put each value in the wrong place.
            EXPECT_EQ(conversions(*set->find(number)), conversions(*base)) << language << " " << number;
        }
        // The same rule for keyed texts: "doc.copied" gives {"%s"} in both languages, and the
        // plain "(%)" of "notelength.percent" gives {"%)"} in both.
        for (const std::string& key : set->keys()) {
            const std::string* base = en->find(key);
            ASSERT_NE(base, nullptr) << language << " has " << key << ", English has not";
            EXPECT_EQ(conversions(*set->find(key)), conversions(*base)) << language << " " << key;
        }
    }
}

// Keyed texts (menus, dialogs, the desktop program's messages) are in every set: a language without
// one of them would show the English text in the middle of its own.
TEST_F(TextsTest, EveryKeyOfOneSetIsInTheOther) {
    // Both sets are looked up directly, without the fallback, so a key missing from German is seen
    // as missing and not answered in English.
    const TextSet* en = Texts::set("en");
    const TextSet* de = Texts::set("de");
    ASSERT_NE(en, nullptr);
    ASSERT_NE(de, nullptr);
    // Both directions are needed, since each loop finds just the gaps of the other set. Numbers
    // are not held to this rule: some of them, such as 57345, are expected to come from English
    // when German is chosen. EXPECT lets one run name each missing key.
    for (const std::string& key : en->keys()) EXPECT_NE(de->find(key), nullptr) << "de lacks " << key;
    for (const std::string& key : de->keys()) EXPECT_NE(en->find(key), nullptr) << "en lacks " << key;
}

// German comes before English in the initialisers below. The members are plain strings, so swapped
// columns would compile and show up just as failed comparisons.
struct KeyedText {
    const char* key;
    const char* german;
    const char* english;
};

// Compares the texts of both languages for each key in [begin, end), asking the sets themselves so
// that the fallback and the "#key" marker cannot stand in for an entry.
void expectkeyed(const KeyedText* begin, const KeyedText* end) {
    const TextSet* en = Texts::set("en");
    const TextSet* de = Texts::set("de");
    for (const KeyedText* t = begin; t != end; ++t) {
        // Both pointers are checked before either is dereferenced below. The first missing key
        // ends this helper, while a wrong text lets it go on to the next row.
        ASSERT_NE(de->find(t->key), nullptr) << t->key;
        ASSERT_NE(en->find(t->key), nullptr) << t->key;
        EXPECT_EQ(*de->find(t->key), t->german) << t->key;
        EXPECT_EQ(*en->find(t->key), t->english) << t->key;
    }
}

// The desktop program's menu texts as its menus show them, with their mnemonics and shortcut columns,
// and the captions and labels of its dialogs.
TEST_F(TextsTest, MenuAndDialogTextsOfBothSets) {
    // The comparison covers the raw text, in which & marks the mnemonic and a tab starts the
    // shortcut column. Each language is held to its own column and the two need not agree:
    // "menu.file.saveas" has Ctrl+U in German and no shortcut in English.
    const KeyedText texts[] = {
        {"menu.file", "&Datei", "&File"},
        {"menu.file.new", "&Neuer Style\tCtrl+N", "&New Style\tCtrl+N"},
        {"menu.file.open", "&Öffne Style...\tCtrl+O", "&Open Style...\tCtrl+O"},
        {"menu.file.saveas", "Speichere Style &unter...\tCtrl+U", "Save Style &As..."},
        {"menu.file.recent", "Letzte Datei", "Recent File"},
        {"menu.file.exit", "B&eenden", "E&xit"},
        {"menu.edit", "&Bearbeiten", "&Edit"},
        {"menu.edit.undo", "&Zurücknehmen\tCtrl+Z", "&Undo\tCtrl+Z"},
        {"menu.edit.clear", "Style &initialisieren", "&Clear style"},
        {"menu.options", "&Optionen", "&Options"},
        {"menu.options.keyboard", "MIDI Dateien optimieren für &Keyboard", "MIDI files for &keyboard"},
        {"menu.keyboard.i3", "KORG i3 ", "KORG i3 "},
        {"menu.keyboard.i5m", "KORG i5M", "KORG i5M"},
        {"menu.keyboard.other", "andere Geräte ...", "other devices ..."},
        {"menu.options.generateempty", "Erzeuge &leere Varianten (zum Bearbeiten)", "Generate &empty tracks"},
        {"menu.options.retrigger", "&Automatisches Notenretrigger", "&Auto Note Retrigger"},
        {"menu.options.initstyle", "Wähle &Initialisierungsstyle ...", "Choose &Initialization style ..."},
        {"menu.options.player", "Wähle MIDI &Player ...", "Choose MIDI &Player ..."},
        {"menu.options.sequencer", "Wähle MIDI &Sequenzer ...", "Choose MIDI &Sequencer ..."},
        {"menu.options.statusbar", "Statusleiste", "Status Bar"},
        {"menu.options.toolbar", "&Befehlsleiste", "&Toolbar"},
        {"menu.help", "&Hilfe", "&Help"},
        {"menu.help.content", "Hilfe &Inhalt", "Help &Content"},
        {"menu.help.topics", "&Hilfethemen", "&Help Topics"},
        {"menu.help.about", "&Über Velmora...", "&About Velmora..."},
        {"about.caption", "Über Velmora", "About Velmora"},
        {"about.version", "Velmora Version", "Velmora Version"},
        {"initstyle.caption", "Initialisierungsstyle auswählen", "Choose Initialization Style"},
        {"initstyle.filename", "Datei&name:", "&Filename:"},
        {"initstyle.browse", "&Durchsuchen", "&Browse"},
        {"keyboard.caption", "Keyboard wählen", "Choose Keyboard"},
        {"keyboard.name", "Keyboardn&ame: ", "Keyboard &Name: "},
        {"keyboard.file", "Beschreibungsdatei:", "Definition file:"},
        {"tempo.caption", "Tempo ändern", "Change Tempo"},
        {"tempo.label", "Tempo:", "Tempo:"},
        {"information.caption", "Information", "Information"},
        {"button.cancel", "Abbrechen", "Cancel"},
        {"doc.copied", "Style nach %s kopiert und geladen", "Style copied to %s and loaded"},
        {"doc.copyfailed", "Fehler: Der Style konnte nicht nach %s kopiert werden",
         "Error: Could not copy style to %s"},
        {"doc.mustopen", "Zuerst muß ein Style geöffnet werden!", "Must open a style first!"},
    };
    // Passing the bounds of the local array keeps the row count out of the code, so rows can be
    // added or removed freely.
    expectkeyed(std::begin(texts), std::end(texts));
}

// The captions, labels and buttons of the property, program and preparation dialogs, with their
// mnemonics and the odd blanks of the originals.
TEST_F(TextsTest, PropertyAndPreparationDialogTextsOfBothSets) {
    // Doubled ampersands are part of the data. The button text "&Program && Mix" needs && to show
    // one ampersand, while the caption "Program & Mix" holds a single one, so the two entries must
    // not be made alike.
    const KeyedText texts[] = {
        {"styleprops.caption", "Style Eigenschaften", "Style properties"},
        {"styleprops.name", "Style &Name:", "Style &Name:"},
        {"styleprops.chordtable", "&Akkordvariationstabelle", "&Chord variation table"},
        {"styleprops.variants", "&Varianten", "&Tracks"},
        {"styleprops.programs", "&Programme && Mix", "&Program && Mix"},
        {"styleprops.parameters", "&Style Parameter", "&Style Parameters"},
        {"chordtable.caption", "Akkordvariationstabelle", "Chord Variation Table"},
        {"variants.caption", "Varianten", "Tracks"},
        {"variants.note",
         "Drücken Sie eine Schaltfläche um Informationen über eine Variante zu bekommen oder Parameter zu ändern:",
         "Click a button to get information about a track or edit some properties:"},
        {"variantprops.caption", "Varianteneigenschaften", "Track properties"},
        {"variantprops.key", "&Tonart:", "Track &Key:"},
        {"variantprops.length", "Länge:", "Track Length:"},
        {"variantprops.meter", "Takt:", "Track Tact:"},
        {"programsmix.caption", "Programme & Mix", "Program & Mix"},
        {"programsmix.volume", "Lautstärke:", "Volume:"},
        {"parameters.wrap", "Umkehrpunkte", "Wrap-around Points"},
        {"parameters.tension", "Spannungsnoten berücksichtigen", "Tension Available"},
        {"parameters.retrigger", "Notenretrigger", "Note Retrigger"},
        {"midiprops.caption", "MIDI Eigenschaften", "MIDI Properties"},
        {"midiprops.directory", "&Verzeichnis:", "&Directory:"},
        {"midiprops.prefix", "&Präfix:", "&Prefix:"},
        {"midiprops.play", "&Abspielen", "&Play"},
        {"midiprops.edit", "&Editieren", "&Edit"},
        {"midiprops.modify", "&Bearbeiten", "&Modify"},
        {"midiprops.check", "&Testen", "&Check"},
        {"midiprops.emptynote", "* markiert Varianten, die leer sind", "* marks tracks that are empty"},
        {"player.caption", "MIDI Ausgabeprogramm aussuchen", "Choose MIDI Player"},
        {"player.program", "&Programm:", "&Player:"},
        {"sequencer.caption", "MIDI Sequenzer aussuchen", "Choose MIDI Sequencer"},
        {"sequencer.program", "&Sequenzer:", "&Sequencer:"},
        {"sequencer.note",
         "Benutzen Sie <MIDI> als Platzhalter für den MIDI Dateinamen. Der Platzhalter wird vor dem Starten durch den "
         "tatsächlichen Namen der MIDI Datei ausgetauscht.",
         "Use <MIDI> as placeholder for the midi filename. The placeholder will be replaced  against the correct "
         "filename at latest possible moment."},
        {"prepare.caption", "MIDI Varianten präparieren", "Prepare MIDI track files"},
        {"prepare.variations", "&Hauptvarianten:", "P&art:"},
        {"prepare.chordvariations", "&Akkordvarianten:", "Chord &variations:"},
        {"prepare.renumber", "Kanäle &umnummerieren", "&Renumber channels"},
        {"prepare.lengths", "Noten&längen ändern", "&Stretch Note durations"},
        {"renumber.caption", "MIDI Kanalnummern umnumerieren", "Renumber channels"},
        {"stylename.caption", "Stylenamen ändern", "Set style name"},
        {"replacelist.insert", "E&infügen", "&Insert"},
        {"replacelist.clear", "&Neue Liste", "&Clear"},
        {"replacenote.caption", "Noten ersetzen", "Replace a note"},
        {"replacenote.channels",
         " 1 | 2 | 3 | 4| 5| 6| 7| 8| 9|10 (DRUM)|11 (PERC)|12 (BASS)|13 (ACC1)|14 (ACC2)|15 (ACC3)|16",
         " 1 | 2 | 3 | 4| 5| 6| 7| 8| 9|10 (DRUM)|11 (PERC)|12 (BASS)|13 (ACC1)|14 (ACC2)|15 (ACC3)|16"},
        {"notelength.caption", "Notenlängen ändern", "Stretch Note Duration"},
        {"notelength.percent", "Notenlängen prozentuell ändern  (%)", "stretch duration by percentage (%)"},
        {"notelength.increment", "Notenlängen inkrementell ändern (+/-)", "stretch duration by incrementation (+/-)"},
        {"notelength.min", "min. Einheiten:", "Range:   min. units:"},
    };
    // Blanks are compared exactly, including the double one in "replaced  against" and the uneven
    // ones between the bars of "replacenote.channels". Tidying a language file therefore fails
    // here.
    expectkeyed(std::begin(texts), std::end(texts));
}

// Follows one switch to German and back to English. Between the two it asks for a text that German
// has and for one that it lacks.
TEST_F(TextsTest, TheChosenSetIsUsedAndEnglishFillsItsGaps) {
    // choose returns true when the language has a set, and chosen then gives back the same short
    // name.
    EXPECT_TRUE(Texts::choose("de"));
    EXPECT_EQ(Texts::chosen(), "de");
    EXPECT_EQ(Texts::text(131), "Deutsch");
    EXPECT_EQ(Texts::text(57712), "Alle Dateien sehen gut aus, keine Beschwerden.");
    // The framework's own prompts exist in English only.
    EXPECT_EQ(Texts::text(57345), "For Help, press F1");
    // Asking for the same two numbers again shows that the texts follow the current choice and
    // that nothing from the German round is kept.
    EXPECT_TRUE(Texts::choose("en"));
    EXPECT_EQ(Texts::text(131), "English");
    EXPECT_EQ(Texts::text(57712), "All files look ok, can't complain.");
}

// A failed choice is not ignored: it moves the selection to English, so a caller that disregards
// the result gets English texts and not those of the language chosen before.
TEST_F(TextsTest, AnUnknownLanguageChoosesEnglish) {
    // German is chosen first so that ending up in English is a visible change. Starting from the
    // fallback, a choose that did nothing would pass as well.
    Texts::choose("de");
    EXPECT_FALSE(Texts::choose("xx"));
    EXPECT_EQ(Texts::chosen(), "en");
    EXPECT_EQ(Texts::text(131), "English");
    // has answers for a name without choosing it, so a caller can ask before it switches.
    EXPECT_FALSE(Texts::has("xx"));
    EXPECT_TRUE(Texts::has("de"));
}

// The last step of the lookup: with German chosen, neither the German nor the English set has the
// entry, and the text becomes "#" followed by the number or key that was asked for.
TEST_F(TextsTest, WhatNoSetHasShowsAsAMarker) {
    Texts::choose("de");
    EXPECT_EQ(Texts::text(99999), "#99999");
    EXPECT_EQ(Texts::text("no.such.key"), "#no.such.key");
    // The reference stays valid and the same text comes again.
    const std::string& first = Texts::text(99998);
    // Compares addresses and not contents. The marker for 99998 has to be stored once and found
    // again, because text returns a reference and a temporary string or a second copy would not
    // satisfy this. The number differs from the 99999 above, so the marker is first made by the
    // call just before.
    EXPECT_EQ(&first, &Texts::text(99998));
}

TEST_F(TextsTest, KeyedTextsComeFromTheChosenSet) {
    Texts::choose("de");
    // The text is copied, as it is still needed after the language has been switched. The local
    // names german and english hide the tables of the same names for the rest of this test.
    const std::string german = Texts::text("prepwove.usage");
    Texts::choose("en");
    const std::string english = Texts::text("prepwove.usage");
    // Each text is recognised by a piece in its own language, so an English text returned for both
    // choices would fail here.
    EXPECT_NE(german.find("prepwove [Optionen]"), std::string::npos);
    EXPECT_NE(english.find("prepwove [options]"), std::string::npos);
    EXPECT_NE(german, english);
    // A missing key would have come back as "#prepwove.usage", so the absence of the sign shows
    // that a real text was found. It also means that the German usage text itself must stay free
    // of "#".
    EXPECT_EQ(german.find('#'), std::string::npos);
}

// Covers the whole path from number to finished text: the pattern comes from the chosen set and
// the values fill its conversions from left to right.
TEST_F(TextsTest, NumberedTextsAreFormattedWithTheirValues) {
    Texts::choose("de");
    // The German pattern for 57698 is "Fehler: %d   Warnungen: %d", so 2 goes to the first
    // conversion and 5 to the second, and the three blanks between them stay.
    EXPECT_EQ(Texts::format(57698, {2, 5}), "Fehler: 2   Warnungen: 5");
    EXPECT_EQ(Texts::format(57709, {"pop_v11.mid"}),
              "MIDI Operation konnte an Datei pop_v11.mid nicht durchgeführt werden");
    Texts::choose("en");
    // Numbers and strings can be mixed in one list. The "#" here belongs to the values and has
    // nothing to do with the marker of a missing text.
    EXPECT_EQ(Texts::format(57717, {10, "#36 (C2)", 11, "#38 (D2)"}),
              "channel 10 note #36 (C2) -> channel 11 note #38 (D2)");
    // A value of type long fits the "%ld" of this pattern, and the digits come out without
    // grouping.
    EXPECT_EQ(Texts::format(57687, {65521L}), "Style Filesize:   65521 Bytes");
}

// One setting of the four variables and the language it should give. A null pointer stands for a
// variable that is not set and "" for one that is set and empty; both occur in the cases because
// both have to be passed over.
struct EnvironmentCase {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
};

// The variables are asked in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and the first one with
// a value decides. The tests in this group do not need a set for the language found: the result is
// just a name.
TEST_F(TextsTest, TheEnvironmentNamesTheLanguage) {
    // The value is cut down to its lower-case language part. "de:en" gives its first entry "de",
    // "C.UTF-8" gives "c", and "DE_ch@euro" gives "de" after the unset LANGUAGE and the empty
    // LC_ALL are passed over. With nothing set the result is an empty string.
    const EnvironmentCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, ""},         {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, nullptr, "C.UTF-8", "c"},      {"", "", "", "de_AT", "de"},
        {"de:en", nullptr, nullptr, "en_US.UTF-8", "de"}, {nullptr, "en_GB.UTF-8", "de_DE", "de_DE", "en"},
        {nullptr, "", "DE_ch@euro", "en", "de"},          {"fr", "de_DE", nullptr, nullptr, "fr"},
    };
    for (const EnvironmentCase& c : cases) {
        // Takes the place of getenv, so the outcome does not depend on the environment in which
        // the tests run. It holds c by reference and is used within the same round of the loop.
        auto lookup = [&c](const char* name) -> const char* {
            const std::string_view n(name);
            // The string_view makes this a comparison of characters. Comparing the const char*
            // with the literal would compare addresses.
            if (n == "LANGUAGE") return c.language;
            if (n == "LC_ALL") return c.all;
            if (n == "LC_MESSAGES") return c.messages;
            if (n == "LANG") return c.lang;
            // A name other than these four looks like a variable that is not set.
            return nullptr;
        };
        EXPECT_EQ(Texts::environmentlanguage(lookup), c.expected)
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-")
            << " " << (c.lang ? c.lang : "-");
    }
}

// Calls formattext directly with its own patterns, so these rules are checked without a language
// set or a chosen language.
TEST(TextFormat, ValuesFillTheConversionsWithoutPrintf) {
    // The value lists are initializer_list members, which do not own their elements. Brace
    // initialisation of the array below keeps the elements alive as long as cases itself; a Case
    // copied out of this function would refer to values that are gone.
    struct Case {
        const char* pattern;
        std::initializer_list<TextArgument> values;
        const char* expected;
    };
    // Width and flags work as in printf: 7 becomes "  7" with %3d, "7  " with %-3d and "007" with
    // %03d. A conversion left as written uses up no value: in "%x %n %p %s" the single value "end"
    // is still there for %s. A width as long as 999999999999 leaves its conversion as written
    // instead of padding, and a value that no conversion asks for is dropped.
    const Case cases[] = {
        {"Kanal %d Note %s", {9, "#36"}, "Kanal 9 Note #36"},
        {"%ld Bytes", {65520L}, "65520 Bytes"},
        {"100%%", {}, "100%"},
        {"%3d|%-3d|%03d|%+d|%+d", {7, 7, 7, 7, -7}, "  7|7  |007|+7|-7"},
        {"%-5s|%5s", {"ab", "ab"}, "ab   |   ab"},
        // A value of the other kind shows in its own form: a text never reads a number's bytes.
        {"%s and %d", {12, "twelve"}, "12 and twelve"},
        // Conversions without a value, and unknown ones, stay as written.
        {"%d of %d", {1}, "1 of %d"},
        {"%x %n %p %s", {"end"}, "%x %n %p end"},
        {"ends in %", {1}, "ends in %"},
        {"%999999999999d", {5}, "%999999999999d"},
    };
    // The pattern is printed with a failure, as the cases have no other name.
    for (const Case& c : cases) EXPECT_EQ(formattext(c.pattern, c.values), c.expected) << c.pattern;
}

// One block of data holds the forms a correct file may use, so the test also shows that they do
// not disturb each other when they follow one another.
TEST(TextSet, LinesEscapesAndContinuations) {
    TextSet set;
    std::vector<std::string> problems;
    const std::string data = "# a comment\n"
                             "\n"
                             "100\tone\\ttab\\nbreak\\\\back\\s\n"
                             "menu.file\t&Datei\r\n"
                             "usage.text\tfirst line\n"
                             "\tsecond line\n"
                             "\t\n"
                             "200\t  leading blanks kept\n"
                             "300\t";
    EXPECT_TRUE(set.parse(data, &problems)) << (problems.empty() ? "" : problems.front());
    ASSERT_NE(set.find(100), nullptr);
    // Just the first tab of a line separates key and text. Tabs inside the text are written as \t,
    // as in this entry.
    EXPECT_EQ(*set.find(100), "one\ttab\nbreak\\back ");
    ASSERT_NE(set.find("menu.file"), nullptr);
    EXPECT_EQ(*set.find("menu.file"), "&Datei");
    // A line that starts with a tab adds a line break and its remainder to the entry above. The
    // line holding just a tab therefore adds a break with nothing after it, which gives the text
    // its final "\n".
    EXPECT_EQ(*set.find("usage.text"), "first line\nsecond line\n");
    // Blanks after the separating tab belong to the text and are not trimmed.
    EXPECT_EQ(*set.find(200), "  leading blanks kept");
    // An entry with an empty text is still an entry: find returns a pointer to an empty string
    // here and a null pointer for the number 400, which is not in the data.
    EXPECT_EQ(*set.find(300), "");
    EXPECT_EQ(set.find(400), nullptr);
    // A key has to match as a whole, so the beginning of "menu.file" finds nothing.
    EXPECT_EQ(set.find("menu"), nullptr);
    // numbers leaves out the keyed entries and includes 300 in spite of its empty text.
    EXPECT_EQ(set.numbers(), (std::vector<int>{100, 200, 300}));
}

// Each case puts one bad line into otherwise good data and expects two things at once: parse
// reports failure, and the good entry is kept all the same.
TEST(TextSet, BadLinesAreSkippedAndNamed) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // The problem text is compared in full, so its wording and line number are fixed here.
    // "1234567890" would fit a 32-bit int and is refused all the same, so the parser's limit lies
    // below that of the type.
    const Case cases[] = {
        {"100 no tab", "line 3: no tab between the key and the text"},
        {"Menu.File\tx", "line 3: \"Menu.File\" is neither a number nor a key"},
        {"1234567890\tx", "line 3: \"1234567890\" is neither a number nor a key"},
        {"\tcontinues nothing", "line 3: a continuation line without an entry above it"},
        {"1\tagain", "line 3: number 1 is given twice"},
        {"2\tunknown \\q escape", "line 3: unknown escape \\q"},
    };
    for (const Case& c : cases) {
        // A new set and list for each case keep the problems of one bad line from being counted
        // for the next.
        TextSet set;
        std::vector<std::string> problems;
        EXPECT_FALSE(set.parse(std::string("1\tfirst\n# a comment ends the entry\n") + c.line + "\n", &problems))
            << c.line;
        // Exactly one problem per bad line, so a single mistake is not reported twice. The ASSERT
        // also protects the access to problems[0] that follows.
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0], c.problem);
        // For the line "1\tagain" this shows that a repeated number does not overwrite the earlier
        // text. In the other cases it shows that a bad line does not discard what was read before
        // it.
        EXPECT_EQ(*set.find(1), "first") << "the first entry of a number stays";
    }
}

// The third line continues the rejected second entry and has to be dropped with it. If the parser
// still held entry 1 as the open one, its text would become "first\nmore".
TEST(TextSet, AContinuationAfterASkippedEntryIsNotGluedToTheOneBefore) {
    TextSet set;
    // The problem list is left out here, so parse has to work without one and still report failure
    // through its result.
    EXPECT_FALSE(set.parse("1\tfirst\n1\tagain\n\tmore\n"));
    EXPECT_EQ(*set.find(1), "first");
}

}  // namespace
