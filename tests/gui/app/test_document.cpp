// The document's operations on real files, with the user's side played by a recording host and
// answering dialogs: what the user is told, what is on disk afterwards, and that nothing is lost.
#include <QtTest>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "base/FileLock.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "style/StyleReader.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

// The slot counts as empty only if the file opens, read() finds nothing and the reader then says
// it is empty. The calls are chained in that order, so a file that is missing or cannot be opened
// gives false and does not pass for an empty slot.
bool slotempty(const std::string& path, int slot) {
    StyleReader reader;
    return reader.open(path, slot, 0, 0) && !reader.read() && reader.isempty();
}

// Builds the name of each possible variant and asks the disk for it, so other files in the folder
// do not count. With the prefix sty1_ the first name is sty1_v11.mid, and a complete extraction
// gives stylevariants, which the document's own texts show as 36.
int variantfiles(const std::string& prefix, const char* extension = ".mid") {
    int count = 0;
    for (int v = 0; v < stylevariants; ++v)
        count += fs::exists(prefix + variantcode(indexvariation(v), indexchordvariation(v)) + extension);
    return count;
}

// Compares whole texts, not parts: a status that merely begins with the wanted text does not
// count.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test slot, so each test works on its own
// copy of the demo style. A test puts the user's answers into dialogs_.files or host_.answers,
// calls the document, and then looks at the messages, statuses and questions that host_ recorded
// and at the files on disk. The answers have to be there before the call, because the document
// asks while it works.
class DocumentTest : public DocumentFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newStyleComesFromTheInitialisationStyle();
    void newStyleOverAnExistingFileKeepsItAsBackup();
    void newStyleThatCannotBeMadeLeavesAnEmptyDocument();
    void openRefusesForeignMissingAndUnusualFiles();
    void convertToMidiWritesTheVariantFilesWithItsProgress();
    void convertToMidiProgressInEnglish();
    void anEmptySlotWithoutEmptyVariants();
    void anEmptySlotWithEmptyVariants();
    void convertToMidiOfAFileRemovedMeanwhile();
    void anUnknownKeyboardIsReportedBeforeAnythingIsTouched();
    void convertToStylePacksTheFilesIntoTheSlot();
    void convertToStyleWithoutVariantFiles();
    void convertToStyleIntoADeletedOrForeignFile();
    void initialiseAndUndo();
    void undoAnsweredNoOrCancelCopiesNothing();
    void undoOfABackupThatIsNoStyle();
    void operationsWithoutAStyleFile();
    void renameWritesTheNameOnce();
    void saveUnderTheSameAndAnotherName();
    void ctrlSSavesAWritableFileWithoutAsking();
    void informationTexts();
    void propertyDialogsAreCalledForTheirSlot();

private:
    // The demo style copied into the scratch folder and opened.
    void opendemo();

    // Full path of the copy in the scratch folder, set by init(). Tests overwrite and delete this
    // file; the resource it came from stays as it is and serves as the expected content in the
    // comparisons.
    std::string style_;
};

void DocumentTest::init() {
    startdocument("document_");
    style_ = path("demo.sty");
    // Without options copy_file refuses to overwrite, so the scratch folder must not hold a
    // demo.sty yet when a test starts.
    fs::copy_file(resourcefile("demo.sty"), style_);
}

void DocumentTest::cleanup() {
    enddocument();
}

// Clearing the host at the end drops what opening itself reported, so a test sees only the texts
// of the operation it calls next. A check that fails in here returns from this helper, not from
// the test that called it.
void DocumentTest::opendemo() {
    QVERIFY(doc_->OnOpenDocument(style_));
    QCOMPARE(doc_->pathname(), style_);
    host_.clear();
}

void DocumentTest::newStyleComesFromTheInitialisationStyle() {
    // The start-up's request makes an empty document without asking.
    QVERIFY(doc_->OnNewDocument());
    QVERIFY(dialogs_.opened.empty());
    QCOMPARE(doc_->pathname(), std::string());
    QCOMPARE(doc_->m_strStyleName[0], std::string("<kein Style geladen>"));
    QCOMPARE(doc_->title(), std::string("Unbenannt"));

    // This answer serves once. By the third request further down the list is used up, and the
    // dialogs then answer as if the user had cancelled.
    dialogs_.files = {path("fresh.sty")};
    QVERIFY(doc_->OnNewDocument());
    QCOMPARE(dialogs_.opened, std::vector<std::string>{"newstyle"});
    QVERIFY(host_.messages.empty());
    QCOMPARE(doc_->pathname(), path("fresh.sty"));
    QCOMPARE(doc_->title(), std::string("fresh.sty"));
    // The expected name is read from the initialisation style itself, so the check holds whatever
    // name that file carries. read() comes before stylename(), the same order as in the rename
    // test.
    StyleReader init;
    QVERIFY(init.open(resourcefile("init.sty"), 0, 0, 0));
    init.read();
    for (int slot = 0; slot < styleslots; ++slot) QVERIFY(slotempty(path("fresh.sty"), slot));
    QCOMPARE(doc_->m_strStyleName[0], init.stylename());
    QCOMPARE(app_->recentfiles().front(), path("fresh.sty"));
    // There was no fresh.sty before, so there is nothing to keep; with a file in place a backup is
    // made, as the next test shows.
    QVERIFY(!fs::exists(path("fresh.bak")));

    // Cancel keeps the document.
    QVERIFY(!doc_->OnNewDocument());
    QCOMPARE(doc_->pathname(), path("fresh.sty"));
}

void DocumentTest::newStyleOverAnExistingFileKeepsItAsBackup() {
    // The first request of an application makes an empty document without asking. Dropping it here
    // sends the following OnNewDocument() to the dialog, which then names a file that already
    // exists.
    app_->dropfirstnewdocument();
    dialogs_.files = {style_};
    QVERIFY(doc_->OnNewDocument());
    QVERIFY(host_.messages.empty());
    QVERIFY(slotempty(style_, 0));
    // The backup takes the style's name with .bak in place of .sty and must hold the old content
    // byte for byte.
    QCOMPARE(readbytes(path("demo.bak")), readbytes(resourcefile("demo.sty")));
}

void DocumentTest::newStyleThatCannotBeMadeLeavesAnEmptyDocument() {
    // A style is loaded first to show that the failure gives it up: afterwards the path is empty
    // and the name is the placeholder. OnNewDocument() still returns true, so the failure can be
    // told only from the message and the empty path.
    opendemo();
    app_->dropfirstnewdocument();
    app_->setinitstyle(path("noinit.sty"));
    dialogs_.files = {path("fresh.sty")};
    QVERIFY(doc_->OnNewDocument());
    QCOMPARE(host_.messages,
             std::vector<std::string>{path("fresh.sty") + ": Der Initialisierungsstyle wurde nicht gefunden!\n"});
    QCOMPARE(doc_->pathname(), std::string());
    QCOMPARE(doc_->m_strStyleName[0], std::string("<kein Style geladen>"));
    QVERIFY(!fs::exists(path("fresh.sty")));
}

void DocumentTest::openRefusesForeignMissingAndUnusualFiles() {
    opendemo();
    writebytes(path("notes.sty"), "shopping list");
    // A blocking open of a FIFO for reading waits until somebody writes to it, and nobody does
    // here. The test can only come to its end if the document finds out the file's kind without
    // such an open.
    QVERIFY(mkfifo(path("pipe.sty").c_str(), 0600) == 0);
    // What is no regular file says what it is.
    const std::pair<const char*, const char*> cases[] = {
        {"notes.sty", ""}, {"missing.sty", ""}, {"pipe.sty", "\nkeine gewöhnliche Datei (eine FIFO)"}};
    for (const auto& [name, reason] : cases) {
        host_.clear();
        QVERIFY(!doc_->OnOpenDocument(path(name)));
        // The whole list is compared, so each refused file must give exactly one message. For the
        // foreign and the missing file the reason is empty and the message ends with the general
        // sentence.
        QCOMPARE(host_.messages,
                 std::vector<std::string>{path(name) +
                                          " kann nicht geöffnet werden. Es ist kein gültiger KORG i3 Style." + reason});
        // The document before stays.
        QCOMPARE(doc_->pathname(), style_);
        QCOMPARE(doc_->m_strStyleName[0], std::string("Pop Groove"));
    }
    QCOMPARE(readbytes(path("notes.sty")), std::string("shopping list"));
}

void DocumentTest::convertToMidiWritesTheVariantFilesWithItsProgress() {
    opendemo();
    doc_->ConvertStyleToMidi();
    // The condition in the second argument keeps front() from being called on an empty list, which
    // would be undefined.
    QVERIFY2(host_.messages.empty(), host_.messages.empty() ? "" : host_.messages.front().c_str());
    QCOMPARE(variantfiles(path("sty1_")), stylevariants);
    // One wait cursor covers the whole conversion, not one for each variant.
    QCOMPARE(host_.waitcursors, 1);
    // Each variant: read, then written; the last text is the result.
    QCOMPARE(host_.statuses.size(), size_t(2 * stylevariants + 1));
    // With 36 variants there are 73 texts: variant v is read at index 2v and written at 2v + 1.
    // Index 70 thus reads the last variant, 71 writes it and 72 holds the result.
    QCOMPARE(host_.statuses[0], std::string("lade Variante Var1 CV1 ..."));
    QCOMPARE(host_.statuses[1], std::string("speichere in MIDI Datei " + path("sty1_v11.mid")));
    QCOMPARE(host_.statuses[2 * stylevariants - 2], std::string("lade Variante Fill2 CV2 ..."));
    QCOMPARE(host_.statuses.back(), std::string("Der Style konnte erfolgreich in MIDI Dateien konvertiert werden"));
    // The time comes from the clock, so only its form can be checked. regex_match has to cover the
    // whole text, so nothing may follow the minutes.
    QVERIFY(
        std::regex_match(doc_->m_strMidiInfo[0],
                         std::regex("36 Dateien, letzte Änderung: [0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}")));
    QCOMPARE(doc_->m_strMidiInfo[1], std::string("0 Dateien"));

    // Edited files are not lost to a second extraction: they are kept as backups, and that is said.
    writebytes(path("sty1_v11.mid"), "edited in a sequencer");
    host_.clear();
    doc_->ConvertStyleToMidi();
    // All 36 files of the first extraction are still there, yet the message speaks of one: only
    // the file whose content was changed counts as something to keep.
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(host_.messages[0].find("1 frühere Variantendatei wurde als Sicherung aufbewahrt") != std::string::npos);
    QCOMPARE(readbytes(path("sty1_v11.bak")), std::string("edited in a sequencer"));
    QCOMPARE(host_.statuses.back(), std::string("Der Style konnte erfolgreich in MIDI Dateien konvertiert werden"));
}

void DocumentTest::convertToMidiProgressInEnglish() {
    // The language is chosen before the style is opened, so that the texts made on opening are
    // English as well.
    Texts::choose("en");
    opendemo();
    doc_->ConvertStyleToMidi();
    QCOMPARE(host_.statuses[0], std::string("load track Var1 CV1 ..."));
    QCOMPARE(host_.statuses[1], std::string("save to MIDI file " + path("sty1_v11.mid")));
    QCOMPARE(host_.statuses.back(), std::string("Style to MIDI files converted successfully"));
    QVERIFY(doc_->m_strMidiInfo[0].rfind("36 files, recent update: ", 0) == 0);
}

void DocumentTest::anEmptySlotWithoutEmptyVariants() {
    opendemo();
    // The slot index counts from 0 and the file names from 1, so index 1 stands for the files that
    // begin with sty2_.
    doc_->m_nCurStyle = 1;
    doc_->ConvertStyleToMidi();
    QCOMPARE(host_.messages, std::vector<std::string>{"Der Style ist leer"});
    QCOMPARE(variantfiles(path("sty2_")), 0);
    QCOMPARE(doc_->m_strMidiInfo[1], std::string("0 Dateien"));

    // Files of an earlier extraction under those names go aside, not away.
    writebytes(path("sty2_v11.mid"), "an earlier extraction");
    host_.clear();
    doc_->ConvertStyleToMidi();
    // The order matters: first the user learns that earlier files were set aside, then that the
    // slot holds nothing. No sty2_ variant is left under its .mid name.
    QCOMPARE(host_.messages.size(), size_t(2));
    QVERIFY(host_.messages[0].find("als Sicherung aufbewahrt") != std::string::npos);
    QCOMPARE(host_.messages[1], std::string("Der Style ist leer"));
    QCOMPARE(variantfiles(path("sty2_")), 0);
    QCOMPARE(readbytes(path("sty2_v11.bak")), std::string("an earlier extraction"));
}

void DocumentTest::anEmptySlotWithEmptyVariants() {
    opendemo();
    // With this option an empty slot is no longer an error: each variant gets a file to edit, and
    // the message about the empty style does not appear.
    app_->setgenerateempty(true);
    doc_->m_nCurStyle = 1;
    doc_->ConvertStyleToMidi();
    QVERIFY(host_.messages.empty());
    QCOMPARE(variantfiles(path("sty2_")), stylevariants);
    // Nothing was converted from data: no success text either.
    QVERIFY(!contains(host_.statuses, "Der Style konnte erfolgreich in MIDI Dateien konvertiert werden"));
    QVERIFY(doc_->m_strMidiInfo[1].rfind("36 Dateien, letzte Änderung: ", 0) == 0);
}

void DocumentTest::convertToMidiOfAFileRemovedMeanwhile() {
    opendemo();
    writebytes(path("sty1_v11.mid"), "an earlier extraction");
    fs::remove(style_);
    UpdateCounter counter;
    doc_->addobserver(&counter);
    doc_->ConvertStyleToMidi();
    // The counter is a local object that the document knows by its address, and the document
    // outlives this function. It is taken off before the checks, because a failing check returns
    // at once.
    doc_->removeobserver(&counter);
    QCOMPARE(host_.messages.size(), size_t(1));
    // rfind with position 0 asks whether the text begins this way. What follows the path and the
    // colon is the particular reason, which is left open.
    QVERIFY(host_.messages[0].rfind("Fehler beim Konvertieren des Styles in MIDI Dateien. Möglicherweise ist der "
                                    "Style kein gültiger KORG i3 Style.\n\n" +
                                        style_ + ": ",
                                    0) == 0);
    // Nothing was touched, nothing refreshed.
    QCOMPARE(readbytes(path("sty1_v11.mid")), std::string("an earlier extraction"));
    QCOMPARE(counter.updates, 0);
}

void DocumentTest::anUnknownKeyboardIsReportedBeforeAnythingIsTouched() {
    opendemo();
    // The name leads to the file krgi9.p, which does not exist. Both directions must stop at that:
    // the first writes no variant files, the second makes not even a backup. The keyboard is
    // therefore checked before the backup, which does exist when only the variant files are
    // missing.
    app_->SetKeyboard("i9");
    doc_->ConvertStyleToMidi();
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(host_.messages[0].rfind("i9: ", 0) == 0);
    QVERIFY(host_.messages[0].find("krgi9.p") != std::string::npos);
    QCOMPARE(variantfiles(path("sty1_")), 0);
    host_.clear();
    doc_->ConvertMidiToStyle();
    QCOMPARE(host_.messages.size(), size_t(1));
    QCOMPARE(readbytes(style_), readbytes(resourcefile("demo.sty")));
    QVERIFY(!fs::exists(path("demo.bak")));
}

void DocumentTest::convertToStylePacksTheFilesIntoTheSlot() {
    opendemo();
    doc_->ConvertStyleToMidi();
    host_.clear();
    // Slot 2 takes the files of slot 1.
    doc_->m_nCurStyle = 1;
    // Slot and files are tied by this prefix alone, so index 1 can be pointed at the files
    // extracted from index 0 without copying them.
    app_->setmidiprefix(1, path("sty1_"));
    QVERIFY(!doc_->OnUpdateEditUndo());
    // The file is read again, and the views update once.
    UpdateCounter counter;
    doc_->addobserver(&counter);
    doc_->ConvertMidiToStyle();
    doc_->removeobserver(&counter);
    // Although the style file is both rewritten and read again, the views hear of it once.
    QCOMPARE(counter.updates, 1);
    QVERIFY2(host_.messages.empty(), host_.messages.empty() ? "" : host_.messages.front().c_str());
    QVERIFY(contains(host_.statuses, "lade MIDI Dateien ..."));
    QVERIFY(contains(host_.statuses, "in einen Style konvertieren  ..."));
    QCOMPARE(host_.statuses.back(), std::string("Style wurde erfolgreich modifiziert"));
    // The name travels with the variant files: the second slot now carries the name of the first.
    // Reading the file again must not move the current slot, which stays at 1.
    QCOMPARE(doc_->m_strStyleName[1], std::string("Pop Groove"));
    QCOMPARE(doc_->m_nCurStyle, 1);
    QCOMPARE(readbytes(path("demo.bak")), readbytes(resourcefile("demo.sty")));
    QVERIFY(fs::exists(QDir::tempPath().toStdString() + "/worktemp.sty"));
    QVERIFY(doc_->OnUpdateEditUndo());
}

void DocumentTest::convertToStyleWithoutVariantFiles() {
    opendemo();
    doc_->ConvertMidiToStyle();
    QCOMPARE(host_.messages.size(), size_t(1));
    // The three question marks stand for the code in a variant's name, such as v11.
    QCOMPARE(host_.messages[0], path("sty1_") + ": keine Varianten-MIDI-Datei " + path("sty1_") + "???.mid gefunden");
    QCOMPARE(readbytes(style_), readbytes(resourcefile("demo.sty")));
    // The backup was made before the files were looked for.
    QCOMPARE(readbytes(path("demo.bak")), readbytes(resourcefile("demo.sty")));
    QVERIFY(!contains(host_.statuses, "Style wurde erfolgreich modifiziert"));
}

void DocumentTest::convertToStyleIntoADeletedOrForeignFile() {
    opendemo();
    // The variant files have to be extracted while the style still exists, because both
    // conversions below build on them. With the style gone, a new file is made without a message;
    // the converted slot is filled and the next one is empty.
    doc_->ConvertStyleToMidi();
    fs::remove(style_);
    host_.clear();
    doc_->ConvertMidiToStyle();
    QVERIFY(host_.messages.empty());
    QCOMPARE(doc_->m_strStyleName[0], std::string("Pop Groove"));
    QVERIFY(slotempty(style_, 1));

    writebytes(style_, "somebody's notes");
    host_.clear();
    doc_->ConvertMidiToStyle();
    QCOMPARE(host_.messages.size(), size_t(1));
    // Content that is no style goes to a backup name of its own, demo-invalid.bak, and the user is
    // told where. The conversion then goes through as it did for the deleted file.
    QVERIFY(host_.messages[0].find("ihr Inhalt wird in " + path("demo-invalid.bak")) != std::string::npos);
    QCOMPARE(readbytes(path("demo-invalid.bak")), std::string("somebody's notes"));
    QCOMPARE(doc_->m_strStyleName[0], std::string("Pop Groove"));
}

void DocumentTest::initialiseAndUndo() {
    opendemo();
    UpdateCounter counter;
    doc_->addobserver(&counter);
    doc_->OnInitializeStyle();
    QCOMPARE(counter.updates, 1);
    QVERIFY(host_.messages.empty());
    QCOMPARE(host_.statuses.back(), std::string("Der Style wurde erfolgreich initialisiert"));
    QVERIFY(slotempty(style_, 0));
    QVERIFY(doc_->OnUpdateEditUndo());

    host_.clear();
    // The answer must be waiting before OnEditUndo() runs, since the question is asked and
    // answered within that call.
    host_.answers = {DocumentHost::Answer::yes};
    counter.updates = 0;
    doc_->OnEditUndo();
    doc_->removeobserver(&counter);
    QCOMPARE(counter.updates, 1);
    QCOMPARE(host_.questions, std::vector<std::string>{"Möchten Sie die Datei " + style_ + " durch die Datei " +
                                                       path("demo.bak") + " ersetzen?"});
    QVERIFY(host_.messages.empty());
    QCOMPARE(host_.statuses.back(), std::string("Der Sicherungsstyle wurde erfolgreich geladen"));
    QCOMPARE(readbytes(style_), readbytes(resourcefile("demo.sty")));
    QCOMPARE(doc_->m_strStyleName[0], std::string("Pop Groove"));
    // One restore per change.
    QVERIFY(!fs::exists(path("demo.bak")));
    QVERIFY(!doc_->OnUpdateEditUndo());
}

void DocumentTest::undoAnsweredNoOrCancelCopiesNothing() {
    opendemo();
    doc_->OnInitializeStyle();
    // The expected content is the style as it was after the initialisation, not the original:
    // declining must leave the change in place.
    const std::string cleared = readbytes(style_);
    for (DocumentHost::Answer answer : {DocumentHost::Answer::no, DocumentHost::Answer::cancel}) {
        host_.clear();
        host_.answers = {answer};
        UpdateCounter counter;
        doc_->addobserver(&counter);
        doc_->OnEditUndo();
        doc_->removeobserver(&counter);
        QCOMPARE(host_.questions.size(), size_t(1));
        QVERIFY(host_.statuses.empty());
        // The views are updated once even though nothing was copied, so an update alone does not
        // mean that the file changed.
        QCOMPARE(counter.updates, 1);
        QCOMPARE(readbytes(style_), cleared);
        QVERIFY(fs::exists(path("demo.bak")));
    }
}

void DocumentTest::undoOfABackupThatIsNoStyle() {
    opendemo();
    doc_->OnInitializeStyle();
    const std::string cleared = readbytes(style_);
    // The backup is spoilt after it was made. Even with a yes, the restore must find this out
    // before it touches the style: both files keep their content, and the message goes on with the
    // reason after the blank line.
    writebytes(path("demo.bak"), "not a style");
    host_.clear();
    host_.answers = {DocumentHost::Answer::yes};
    doc_->OnEditUndo();
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(host_.messages[0].rfind("Fehler beim Kopieren des Styles\n\n", 0) == 0);
    QCOMPARE(readbytes(style_), cleared);
    QCOMPARE(readbytes(path("demo.bak")), std::string("not a style"));
}

void DocumentTest::operationsWithoutAStyleFile() {
    doc_->ConvertStyleToMidi();
    doc_->ConvertMidiToStyle();
    doc_->OnInitializeStyle();
    doc_->OnEditUndo();
    // Four calls give three messages, because undo without a file stays silent and asks nothing.
    // The extra parentheses are needed: the preprocessor would otherwise take the commas inside
    // the braces as separators of macro arguments.
    QCOMPARE(host_.messages, (std::vector<std::string>{"Zuerst muß ein Style geöffnet oder neu erzeugt werden!",
                                                       "Zuerst muß ein Style geöffnet oder neu erzeugt werden!",
                                                       "Zuerst muß ein Style geöffnet werden!"}));
    QVERIFY(host_.questions.empty());
    QVERIFY(!doc_->OnUpdateEditUndo());
    // The language changes while the document exists, so the texts are looked up when a message is
    // made and not kept from the start.
    Texts::choose("en");
    host_.clear();
    doc_->OnInitializeStyle();
    QCOMPARE(host_.messages, std::vector<std::string>{"Must open a style first!"});
}

void DocumentTest::renameWritesTheNameOnce() {
    opendemo();
    doc_->RenameStyle(0, "Ballad");
    QVERIFY(host_.messages.empty());
    QCOMPARE(host_.statuses.back(), std::string("Der Stylename wurde erfolgreich geändert"));
    QCOMPARE(doc_->m_strStyleName[0], std::string("Ballad"));
    StyleReader reader;
    QVERIFY(reader.open(style_, 0, 0, 0));
    reader.read();
    // In the file the name is filled up with blanks to ten characters, six letters and four blanks
    // here, while the document shows it without them.
    QCOMPARE(reader.stylename(), std::string("Ballad    "));
    QVERIFY(!fs::exists(path("demo.bak")));

    // The same name again: nothing at all.
    host_.clear();
    doc_->RenameStyle(0, "Ballad");
    QVERIFY(host_.statuses.empty() && host_.messages.empty());

    // A file that is no style file any more is not written.
    writebytes(style_, "gone");
    doc_->RenameStyle(1, "Other");
    QCOMPARE(host_.messages.size(), size_t(1));
    QVERIFY(host_.messages[0].rfind("Fehler: Der Stylename konnte nicht verändert werden", 0) == 0);
    QCOMPARE(readbytes(style_), std::string("gone"));
    // The name in memory stays the old one too, so the document does not show a name that was not
    // written.
    QCOMPARE(doc_->m_strStyleName[1], std::string("UserStyle2"));
}

void DocumentTest::saveUnderTheSameAndAnotherName() {
    opendemo();
    // Saving under its own name must not touch the file at all. Equal content would not show a
    // rewrite, so the time of the last change is compared as well.
    const auto before = fs::last_write_time(style_);
    QVERIFY(doc_->OnSaveDocument(style_));
    QVERIFY(!fs::exists(path("demo.bak")));
    QCOMPARE(fs::last_write_time(style_), before);
    QVERIFY(host_.statuses.empty());

    dialogs_.files = {path("copy.sty")};
    QVERIFY(doc_->saveas());
    QCOMPARE(dialogs_.opened, std::vector<std::string>{"save:" + style_});
    QCOMPARE(readbytes(path("copy.sty")), readbytes(style_));
    // There was no copy.sty before, yet a backup stands beside the new file. It holds the style
    // just copied, not an older one.
    QCOMPARE(readbytes(path("copy.bak")), readbytes(style_));
    QCOMPARE(host_.statuses.back(), std::string("Style nach " + path("copy.sty") + " kopiert und geladen"));
    QCOMPARE(doc_->pathname(), path("copy.sty"));
    QCOMPARE(app_->recentfiles().front(), path("copy.sty"));

    host_.clear();
    dialogs_.files = {path("nofolder/copy.sty")};
    QVERIFY(!doc_->saveas());
    QCOMPARE(host_.messages, std::vector<std::string>{"Fehler: Der Style konnte nicht nach " +
                                                      path("nofolder/copy.sty") + " kopiert werden"});
    // A copy that fails does not move the document: it stays with the last file that was saved
    // successfully.
    QCOMPARE(doc_->pathname(), path("copy.sty"));
    Texts::choose("en");
    host_.clear();
    dialogs_.files = {path("nofolder/copy.sty")};
    QVERIFY(!doc_->saveas());
    QCOMPARE(host_.messages, std::vector<std::string>{"Error: Could not copy style to " + path("nofolder/copy.sty")});
}

void DocumentTest::ctrlSSavesAWritableFileWithoutAsking() {
    opendemo();
    QVERIFY(doc_->filesave());
    QVERIFY(dialogs_.opened.empty());
    QVERIFY(!fs::exists(path("demo.bak")));
    // Without a style file the name is asked for.
    CVelmoraDoc empty(*app_, host_, dialogs_);
    QVERIFY(!empty.filesave());
    QCOMPARE(dialogs_.opened, std::vector<std::string>{"save:"});
}

void DocumentTest::informationTexts() {
    opendemo();
    QVERIFY(std::regex_match(doc_->m_strStyleInfo,
                             std::regex("letzte Änderung: [0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}")));
    for (int slot = 0; slot < styleslots; ++slot)
        QCOMPARE(doc_->m_strMidiInfo[static_cast<size_t>(slot)], std::string("0 Dateien"));
    // The slot counts from 0 in the call and from 1 in the name, so slot 3 gives sty4_. Index 35
    // is the last of the 36 variants and gives f22, the one the progress text calls Fill2 CV2.
    QCOMPARE(doc_->GetMidiFileName(0, 0), path("sty1_v11.mid"));
    QCOMPARE(doc_->GetMidiFileName(3, 25), path("sty4_i12.mid"));
    QCOMPARE(doc_->GetMidiFileName(1, 30), path("sty2_e21.mid"));
    QCOMPARE(doc_->GetMidiFileName(0, 35), path("sty1_f22.mid"));
    // The time is the latest of the files that are there.
    writebytes(path("sty3_v11.mid"), "x");
    writebytes(path("sty3_f22.mid"), "y");
    // Both files were written within moments and would show the same minute. Two days between them
    // make sure that taking the wrong one changes the text.
    fs::last_write_time(path("sty3_v11.mid"), fs::last_write_time(path("sty3_v11.mid")) - std::chrono::hours(48));
    // The files appeared without the document's doing, so it has to be asked to count again.
    doc_->UpdateInfo();
    QVERIFY(doc_->m_strMidiInfo[2].rfind("2 Dateien, letzte Änderung: ", 0) == 0);
    // The file clock's time is cast to the system clock's resolution because to_time_t takes only
    // that type. Formatting then goes by local time and drops the seconds, as in the document's
    // text.
    const auto latest =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(fs::last_write_time(path("sty3_f22.mid")))));
    char expected[32];
    std::strftime(expected, sizeof expected, "%d.%m.%Y %H:%M", std::localtime(&latest));
    QCOMPARE(doc_->m_strMidiInfo[2], std::string("2 Dateien, letzte Änderung: ") + expected);
}

void DocumentTest::propertyDialogsAreCalledForTheirSlot() {
    UpdateCounter counter;
    doc_->addobserver(&counter);
    // Without a style file the style properties do not open; the MIDI properties do.
    doc_->EditStyleProperties(2);
    doc_->EditMidiProperties(3);
    QCOMPARE(dialogs_.opened, std::vector<std::string>{"midi:3"});
    QCOMPARE(counter.updates, 0);
    opendemo();
    // Set back after opening, so that the count of one below belongs to the confirmed dialog
    // alone.
    counter.updates = 0;
    dialogs_.propertiesok = true;
    doc_->EditStyleProperties(2);
    QCOMPARE(dialogs_.opened.back(), std::string("style:2"));
    QCOMPARE(counter.updates, 1);
    doc_->removeobserver(&counter);
}

// The class with Q_OBJECT is defined in this source file, so the code that moc makes for it is
// included at the end, after the class is complete.
QTEST_MAIN(DocumentTest)
#include "test_document.moc"
