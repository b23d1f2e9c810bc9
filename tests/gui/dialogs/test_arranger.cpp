// The arranger window: the chart checked as it is typed, the song saved as a MIDI file and read back,
// opened from the MIDI properties of a slot, every control named in both languages.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/dialogs/CArrangerDlg.h"
#include "gui/dialogs/CMidiPropertiesDlg.h"
#include "player/VariantSequence.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"

namespace fs = std::filesystem;

// Drives CArrangerDlg and the properties dialog that opens it through their real widgets. Qt Test
// runs each private slot between init and cleanup, so every test starts with a freshly opened copy
// of the demo style. File and dialog requests are answered from answers_, which a test fills
// before the click that needs it and inspects afterwards.
class ArrangerTest : public DocumentFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theChartIsCheckedAsItIsTyped();
    void saveAsMidiWritesTheSong();
    void theMidiPropertiesOpenTheArranger();
    void bothSetsNameEveryControl();

private:
    std::unique_ptr<ScriptedAnswers> answers_;
};

void ArrangerTest::init() {
    // Has to come first: folder_ and doc_ are used right below.
    startdocument("arranger ");
    const std::string style = folder_ + "/demo.sty";
    fs::copy_file(resourcefile("demo.sty"), style);
    QVERIFY(doc_->OnOpenDocument(style));
    answers_ = std::make_unique<ScriptedAnswers>();
}

void ArrangerTest::cleanup() {
    answers_.reset();
    enddocument();
}

void ArrangerTest::theChartIsCheckedAsItIsTyped() {
    CArrangerDlg dialog(*doc_, 0);
    auto* savemidi = dialog.findChild<QPushButton*>("savemidi");
    QVERIFY(savemidi->isEnabled());
    QVERIFY(dialog.status()->text().startsWith("In Ordnung: 13 Takte"));
    dialog.chart()->setPlainText("Var1 | C | Hm7");
    // The column counts from one and points at the chord, not at its bar line: the H of Hm7 is the
    // twelfth character.
    QCOMPARE(dialog.status()->text(), QString("Zeile 1, Spalte 12: unbekanntes Akkordsymbol Hm7"));
    QVERIFY(!savemidi->isEnabled());
    // Only the chord name changes, so a corrected chart must both clear the message and enable the
    // button again.
    dialog.chart()->setPlainText("Var1 | C | Bm7");
    QCOMPARE(dialog.status()->text(), QString("In Ordnung: 2 Takte, 0:05"));
    QVERIFY(savemidi->isEnabled());
}

void ArrangerTest::saveAsMidiWritesTheSong() {
    CArrangerDlg dialog(*doc_, 0);
    dialog.chart()->setPlainText("Intro1 | C | Am | F | G7 | Fill1 | C | Ending1 | C");
    const QString path = QString::fromStdString(folder_ + "/song.mid");
    answers_->files.push_back(path);
    dialog.findChild<QPushButton*>("savemidi")->click();
    QCOMPARE(answers_->requests.size(), size_t(1));
    QVERIFY(answers_->requests[0].save);
    QCOMPARE(answers_->requests[0].suffix, QString("mid"));
    QVERIFY(host_.messages.empty());
    VariantSequence song;
    MessageList messages;
    QVERIFY(song.load(path.toStdString(), messages));
    QCOMPARE(song.stylename(), std::string("Pop Groove"));
    // 9 * 768 = 6912 units, although the chart writes only six chords: the length is not simply
    // one bar per chord.
    QCOMPARE(song.loopunits(), uint32_t(9 * 768));
}

void ArrangerTest::theMidiPropertiesOpenTheArranger() {
    CMidiPropertiesDlg properties(*doc_, 0);
    // Queued before the click, since the arranger is opened and closed within it.
    answers_->dialogs.push_back([](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QString("Arranger – Style 1"));
        pressok(dialog);
    });
    properties.findChild<QPushButton*>("arranger")->click();
    QCOMPARE(answers_->opened, std::vector<QString>{"dlg170"});
}

void ArrangerTest::bothSetsNameEveryControl() {
    for (const char* language : {"de", "en"}) {
        Texts::choose(language);
        CArrangerDlg dialog(*doc_, 0);
        dialog.show();
        QVERIFY2(unnamedwidgets(&dialog).isEmpty(), qPrintable(unnamedwidgets(&dialog).join(", ")));
        QVERIFY2(missingtexts(&dialog).isEmpty(), qPrintable(missingtexts(&dialog).join(", ")));
    }
    // The loop ended with "en", so this dialog is built with the English texts.
    CArrangerDlg english(*doc_, 0);
    QCOMPARE(english.findChild<QPushButton*>("savewav")->text(), QString("Save as &WAV..."));
}

QTEST_MAIN(ArrangerTest)
#include "test_arranger.moc"
