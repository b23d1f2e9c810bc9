// The style property dialogs on the demo style: what they show is what the file holds, what OK writes
// the style reader reads back, Cancel writes nothing, and a write that fails is reported in every one
// of them. Values the file can hold but the controls cannot show are left as they are.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "gui/dialogs/CChordVariationDlg.h"
#include "gui/dialogs/CProgramsMixDlg.h"
#include "gui/dialogs/CStyleParametersDlg.h"
#include "gui/dialogs/CStylePropertiesDlg.h"
#include "gui/dialogs/CTempoDlg.h"
#include "gui/dialogs/CVariantPropertiesDlg.h"
#include "gui/dialogs/CVariantsDlg.h"
#include "gui/widgets/HelpWindow.h"
#include "gui/widgets/VariantGrid.h"
#include "style/StyleHeader.h"
#include "style/StyleReader.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

// Slot 1's header in the demo style, and its fields.
constexpr long header = 96;
// The byte holds the tempo less StyleHeader::tempobias, so a test that wants 250 on the button
// patches in 250 - tempobias.
constexpr long tempobyte = header + StyleHeader::tempooffset;
// This is the wrap byte of track 2, the Bass. It holds one less than the wrap point: a stored 12
// reads back as 13.
constexpr long wrapbyte = header + StyleHeader::wrapoffset;
// One byte holds a bit for each track. Only tracks 2 to 5 have a box for it, so bits 0 and 1 must
// survive a write.
constexpr long retriggerbyte = header + StyleHeader::retriggeroffset;
// Again one bit for each track, but with boxes for tracks 3 to 5 only; the low three bits must
// survive a write.
constexpr long tensionbyte = header + StyleHeader::tensionoffset;
// Each track takes four bytes: program, bank, volume and pan, in that order. The volume of track 2
// is therefore at programbyte(2) + 2 and the pan of track 5 at programbyte(5) + 3.
long programbyte(int track) {
    return header + StyleHeader::trackoffset + 4 * track;
}
// Each variant takes two bytes and the key is the first of them, so variant 14 has its key 28
// bytes into the variant table.
long keybyte(int variant) {
    return header + StyleHeader::variantoffset + 2 * variant;
}
// The map is stored row by row, one row of stylechordtypes bytes for each variation. chordbyte(4,
// 0) is the first byte of the fifth row, Intro1 for Major.
long chordbyte(int variation, int chordtype) {
    return header + StyleHeader::chordmapoffset + stylechordtypes * variation + chordtype;
}

// Reads through a fresh StyleReader on each call, so the result is what the file holds at that
// moment and not what the document or a dialog remembers. A file that cannot be opened gives a
// default header.
StyleHeader headerof(const std::string& path) {
    StyleReader reader;
    if (!reader.open(path, 0, 0, 0)) return StyleHeader{};
    reader.read();
    return reader.header();
}

// True when at least one text begins with start; an empty list gives false. Searching backwards
// from position 0 can match only at the very beginning, so the start appearing later in a text
// does not count.
bool startswith(const std::vector<std::string>& texts, const std::string& start) {
    for (const std::string& text : texts)
        if (text.rfind(start, 0) == 0) return true;
    return false;
}

}  // namespace

// QtTest runs init before and cleanup after each of the test slots, so every test gets its own
// folder, its own copy of the demo style and an open document. The tests drive the dialogs on slot
// 0 and then compare the bytes of the file, not only what the widgets show.
class StyleDialogsTest : public DocumentFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stylePropertiesShowAndWriteTheTempoAndName();
    void theNameTakesTenCharactersAndKeepsItsBytes();
    void aTempoOutsideTheRangeIsShownAndNotRewritten();
    void cancelWritesNothingButTheSubDialogsDid();
    void chordVariationTable();
    void chordVariationTableLayout();
    void variantsGrid();
    void variantProperties();
    void programsAndMix();
    void programItemsOfStoredValues();
    void styleParameters();
    void aReadOnlyStyleFileIsReportedByEveryDialog();
    void aForeignFileShowsDefaultsAndWritesNothing();
    void theViewsStyleButtonOpensTheProperties();
    void bothSetsNameEveryControl();
    void everyDialogHasItsHelpTopic();

private:
    // The scratch copy in slot 0. Tests may patch, overwrite or lock it without touching the
    // resource.
    std::string style_;
    // Held by pointer because its constructor registers it as the answerer of modal dialogs and
    // its destructor removes it; init and cleanup decide when that happens.
    std::unique_ptr<ScriptedAnswers> answers_;
};

// The order matters: startdocument empties and creates the folder, then the style is copied into
// it, and only then can the document open it.
void StyleDialogsTest::init() {
    startdocument("styledialogs_", false);
    style_ = path("demo.sty");
    fs::copy_file(resourcefile("demo.sty"), style_);
    QVERIFY(doc_->OnOpenDocument(style_));
    // Drops whatever opening the document reported, so that later checks on messages and statuses
    // see only what the dialog under test caused.
    host_.clear();
    answers_ = std::make_unique<ScriptedAnswers>();
}

// Runs after a failed test as well, so it undoes both effects of makereadonly, the armed write
// failure and the file mode, whether or not the test got that far. The answers go before
// enddocument, whose check can return early.
void StyleDialogsTest::cleanup() {
    writesallowed();
    fs::permissions(style_, fs::perms::owner_read | fs::perms::owner_write);
    answers_.reset();
    enddocument();
}

// Follows one tempo and one name from the file to the controls and back, checking in between that
// the tempo dialog's OK alone leaves the file as it was.
void StyleDialogsTest::stylePropertiesShowAndWriteTheTempoAndName() {
    const StyleHeader before = headerof(style_);
    CStylePropertiesDlg dialog(*doc_, 0);
    QCOMPARE(dialog.windowTitle(), QString("Style Eigenschaften"));
    QCOMPARE(dialog.nameedit()->text(), QString("Pop Groove"));
    QCOMPARE(dialog.tempobutton()->text(), QString::number(before.tempobpm()));
    // These four buttons open the chord variation, variants, programs and parameters dialogs, in
    // that order.
    for (int control = 1011; control <= 1014; ++control)
        QVERIFY(dialog.findChild<QPushButton*>(QString("ctl%1").arg(control)) != nullptr);

    // The tempo dialog opens at the tempo shown; its choice is written only with OK.
    int preset = -1;
    // The handler has to be queued before the click, because the tempo dialog opens, is answered
    // and closes while click() is still running. The list starts at mintempo, so index plus
    // mintempo is the tempo and 130 sits at index 130 - mintempo.
    answers_->dialogs.push_back([&](QDialog& d) {
        auto& tempo = static_cast<CTempoDlg&>(d);
        preset = tempo.list()->currentIndex() + CTempoDlg::mintempo;
        tempo.list()->setCurrentIndex(130 - CTempoDlg::mintempo);
        pressok(d);
    });
    dialog.tempobutton()->click();
    QCOMPARE(answers_->opened, std::vector<QString>{"dlg149"});
    QCOMPARE(preset, before.tempobpm());
    QCOMPARE(dialog.tempobutton()->text(), QString("130"));
    // The button already says 130 while the file keeps its old tempo: the choice is held in the
    // properties dialog until its own OK.
    QCOMPARE(headerof(style_).tempobpm(), before.tempobpm());

    dialog.nameedit()->setText("Ballad");
    dialog.show();
    pressok(dialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(host_.messages.empty());
    const StyleHeader after = headerof(style_);
    QCOMPARE(after.tempobpm(), 130);
    // The file pads the name with spaces to ten bytes, six letters and four spaces here, while the
    // document keeps it without the padding.
    QCOMPARE(after.name(), std::string("Ballad    "));
    QCOMPARE(doc_->m_strStyleName[0], std::string("Ballad"));
    // Writing the header must leave no backup file beside the style.
    QVERIFY(!fs::exists(path("demo.bak")));
}

// Two limits apply to the name: the edit field counts characters and the file counts bytes. The
// test takes a name past each of them.
void StyleDialogsTest::theNameTakesTenCharactersAndKeepsItsBytes() {
    const std::string before = readbytes(style_);
    {
        // Left untouched, the name read from the file writes nothing.
        CStylePropertiesDlg dialog(*doc_, 0);
        dialog.show();
        pressok(dialog);
        QCOMPARE(readbytes(style_), before);
        QVERIFY(host_.statuses.empty());
    }
    {
        CStylePropertiesDlg dialog(*doc_, 0);
        dialog.show();
        dialog.nameedit()->clear();
        // Eleven characters are typed and the field drops the last one, the final d.
        QTest::keyClicks(dialog.nameedit(), "Rock Ballad");
        QCOMPARE(dialog.nameedit()->text(), QString("Rock Balla"));
        // Ten characters that take eleven bytes.
        dialog.nameedit()->setText(QString::fromUtf8("Überblende"));
        // The field lets this name through, but its first letter takes two bytes in UTF-8. OK has
        // to refuse it, write nothing and leave the dialog open so that the name can be corrected.
        pressok(dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(host_.messages, std::vector<std::string>{Texts::format("dialog.maxchars", {10})});
        QCOMPARE(readbytes(style_), before);
        // Eight characters in nine bytes fit, and one space fills the name up to ten.
        dialog.nameedit()->setText(QString::fromUtf8("Übergang"));
        pressok(dialog);
        QVERIFY(!dialog.isVisible());
        // The literal is split after \x9c because a hex escape takes in every hex digit that
        // follows; the b and e of the name would otherwise become part of it.
        QCOMPARE(headerof(style_).name(), std::string("\xc3\x9c"
                                                      "bergang "));
    }
}

// A stored tempo of 250 is above what the tempo list offers. The button shows it as it is, and
// neither a look into the tempo dialog nor an OK may pull it into the range.
void StyleDialogsTest::aTempoOutsideTheRangeIsShownAndNotRewritten() {
    patchbyte(style_, tempobyte, 250 - StyleHeader::tempobias);
    // Taken after the patch, so the comparison at the end includes the byte for 250.
    const std::string before = readbytes(style_);
    CStylePropertiesDlg dialog(*doc_, 0);
    QCOMPARE(dialog.tempobutton()->text(), QString("250"));
    int preset = -1;
    answers_->dialogs.push_back([&](QDialog& d) {
        preset = static_cast<CTempoDlg&>(d).list()->currentIndex() + CTempoDlg::mintempo;
        presscancel(d);
    });
    dialog.tempobutton()->click();
    // For 250 the list opens at its entry for 240. That is only a preselection: after Cancel the
    // button still says 250.
    QCOMPARE(preset, 240);
    QCOMPARE(dialog.tempobutton()->text(), QString("250"));
    // Unchanged, nothing is written for the tempo, even when the file may not be written.
    makereadonly(style_);
    dialog.show();
    pressok(dialog);
    QVERIFY(host_.messages.empty());
    writesallowed();
    QCOMPARE(readbytes(style_), before);
}

// Covers both sides of the rule: changes cancelled at any level leave the bytes alone, while a
// sub-dialog's OK is final even if the properties dialog is cancelled afterwards.
void StyleDialogsTest::cancelWritesNothingButTheSubDialogsDid() {
    const std::string before = readbytes(style_);
    CStylePropertiesDlg dialog(*doc_, 0);
    dialog.show();
    // Each of the four dialogs opened and cancelled after a change.
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CChordVariationDlg&>(d).box(0)->setCurrentIndex(3);
        presscancel(d);
    });
    // This handler opens a dialog from within a dialog. ScriptedAnswers takes a handler off the
    // queue before calling it, so the nested variant dialog gets the next one in line; the
    // handlers must be queued in the order the dialogs open.
    answers_->dialogs.push_back([](QDialog& d) {
        // The variants dialog opens a variant, which is cancelled too.
        static_cast<CVariantsDlg&>(d).grid()->button(0)->click();
        presscancel(d);
    });
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CVariantPropertiesDlg&>(d).keybox()->setCurrentIndex(5);
        presscancel(d);
    });
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CProgramsMixDlg&>(d).volumeslider(0)->setValue(3);
        presscancel(d);
    });
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CStyleParametersDlg&>(d).retriggerbox(0)->toggle();
        presscancel(d);
    });
    for (int control = 1011; control <= 1014; ++control)
        dialog.findChild<QPushButton*>(QString("ctl%1").arg(control))->click();
    // Four clicks give five names, because dlg138 was opened from inside dlg137.
    QCOMPARE(answers_->opened, (std::vector<QString>{"dlg134", "dlg137", "dlg138", "dlg142", "dlg147"}));
    // The tempo dialog is accepted this time, but its choice and the new name are only pending in
    // the properties dialog and go with its Cancel.
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CTempoDlg&>(d).list()->setCurrentIndex(0);
        pressok(d);
    });
    dialog.tempobutton()->click();
    dialog.nameedit()->setText("Other");
    presscancel(dialog);
    QCOMPARE(readbytes(style_), before);

    // A sub-dialog's OK writes at once; cancelling the properties then keeps it.
    CStylePropertiesDlg again(*doc_, 0);
    again.show();
    answers_->dialogs.push_back([](QDialog& d) {
        static_cast<CProgramsMixDlg&>(d).volumeslider(2)->setValue(33);
        pressok(d);
    });
    again.findChild<QPushButton*>("ctl1013")->click();
    presscancel(again);
    // Volume is the third of the track's four bytes, hence the + 2.
    QCOMPARE(filebyte(style_, programbyte(2) + 2), 33);
    QVERIFY(host_.messages.empty());
}

// The table shows one variation at a time, so the test checks that edits survive switching between
// variations and that a value without an item is neither altered nor lost.
void StyleDialogsTest::chordVariationTable() {
    // Intro1 holds 4 for Major, which an intro has no chord variation for.
    patchbyte(style_, chordbyte(4, 0), 4);
    const StyleHeader before = headerof(style_);
    CChordVariationDlg dialog(*doc_, 0);
    QCOMPARE(dialog.variationbox()->count(), 10);
    QCOMPARE(dialog.variationbox()->itemText(9), QString("Fill2"));
    for (int t = 0; t < stylechordtypes; ++t) {
        // Variation 0 offers CV1 to CV6, so a stored value v is simply the item at index v.
        QCOMPARE(dialog.box(t)->count(), 6);
        QCOMPARE(dialog.box(t)->currentIndex(), int(before.chordmap[0][static_cast<size_t>(t)]));
        QCOMPARE(dialog.box(t)->accessibleName(), QString::fromStdString(chordtypename(t)));
    }
    QCOMPARE(dialog.box(5)->itemText(5), QString("CV6"));
    // An intro has two chord variations, so the boxes are refilled with two items. The stored 4
    // matches neither, and the box shows no selection instead of a wrong one.
    dialog.variationbox()->setCurrentIndex(4);
    QCOMPARE(dialog.box(0)->count(), 2);
    QCOMPARE(dialog.box(0)->currentIndex(), -1);
    QCOMPARE(dialog.box(1)->currentIndex(), int(before.chordmap[4][1]));
    // Changes of two variations; the shown one is taken at OK.
    dialog.box(1)->setCurrentIndex(1);
    // Switching away must keep the change just made for Intro1, as the boxes now show another
    // variation when OK is pressed.
    dialog.variationbox()->setCurrentIndex(0);
    dialog.box(19)->setCurrentIndex(5);
    dialog.show();
    pressok(dialog);
    QVERIFY(host_.messages.empty());
    const StyleHeader after = headerof(style_);
    // No selection means no change: the 4 is still in the file although its row was shown and a
    // neighbour in it was written.
    QCOMPARE(int(after.chordmap[4][0]), 4);
    QCOMPARE(int(after.chordmap[4][1]), 1);
    QCOMPARE(int(after.chordmap[0][19]), 5);
    // Every other cell must be unchanged, which would catch a write that landed in the wrong row
    // or column.
    for (int v = 0; v < stylevariations; ++v)
        for (int t = 0; t < stylechordtypes; ++t)
            if (!(v == 4 && t == 1) && !(v == 0 && t == 19))
                QCOMPARE(after.chordmap[static_cast<size_t>(v)][static_cast<size_t>(t)],
                         before.chordmap[static_cast<size_t>(v)][static_cast<size_t>(t)]);

    // Never shown, Intro1's 4 is not written either (the editor would refuse it).
    CChordVariationDlg untouched(*doc_, 0);
    untouched.show();
    pressok(untouched);
    QVERIFY(host_.messages.empty());
    QCOMPARE(filebyte(style_, chordbyte(4, 0)), 4);
}

// The position functions are static, so fixed sizes are checked without a window first; then a
// live dialog has to place its boxes by the same functions.
void StyleDialogsTest::chordVariationTableLayout() {
    struct Case {
        int width, height, chordtype;
        QRect box, label;
    };
    // The expected numbers fit a table of 440 by 175 centred in the area, with four columns 110
    // wide and five rows 35 high. At 600 by 300 it starts at x (600 - 440) / 2 = 80 and y (300 -
    // 175) / 2 = 62. Chord type 6 is row 1, column 2, so its label is at 80 + 220 and 62 + 35, and
    // its box 63 further right. At height 150 the halved -25 is cut towards zero to -12.
    const Case cases[] = {
        {600, 300, 0, {143, 62, 45, 20}, {80, 62, 60, 20}},
        {600, 300, 19, {473, 202, 45, 20}, {410, 202, 60, 20}},
        {600, 300, 6, {363, 97, 45, 20}, {300, 97, 60, 20}},
        // Smaller than the table: the edges go negative.
        {400, 150, 0, {43, -12, 45, 20}, {-20, -12, 60, 20}},
    };
    for (const Case& c : cases) {
        QCOMPARE(CChordVariationDlg::boxrect(c.width, c.height, c.chordtype), c.box);
        QCOMPARE(CChordVariationDlg::labelrect(c.width, c.height, c.chordtype), c.label);
    }
    CChordVariationDlg dialog(*doc_, 0);
    dialog.show();
    dialog.resize(700, 400);
    // Gives the event loop time to deliver the resize before positions are read.
    QTest::qWait(10);
    // The boxes are placed within the table widget, so its size counts and not that of the dialog.
    const QSize area = dialog.table()->size();
    for (int t = 0; t < stylechordtypes; ++t)
        QCOMPARE(dialog.box(t)->geometry(), CChordVariationDlg::boxrect(area.width(), area.height(), t));
}

// Checks the numbering, the names and the places of the buttons, and that a click opens the
// variant its button stands for.
void StyleDialogsTest::variantsGrid() {
    CVariantsDlg dialog(*doc_, 0);
    dialog.show();
    // The x positions below hold for this width, so it is set here and not left to the dialog's
    // default.
    dialog.resize(620, dialog.height());
    QTest::qWait(10);
    VariantGrid* grid = dialog.grid();
    QCOMPARE(grid->width(), dialog.width());
    for (int k = 0; k < stylevariants; ++k) {
        QPushButton* button = grid->button(k);
        QCOMPARE(button->objectName(), QString("ctl%1").arg(121 + k));
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QString::fromStdString(variantcode(indexvariation(k), indexchordvariation(k))));
        QCOMPARE(button->width(), 80);
        QCOMPARE(button->height(), 20);
    }
    // Fill2 CV2 is the button f22 in row 10, column 2.
    QPushButton* f22 = grid->button(35);
    QCOMPARE(f22->text(), QString("f22"));
    // Columns are 82 apart, a button of 80 and a gap of 2; rows are 22 apart. Row 10 therefore
    // lies nine steps below the top.
    QCOMPARE(f22->x(), 80 + 82);
    QCOMPARE(f22->y(), grid->top() + 9 * 22);
    QCOMPARE(grid->button(0)->pos(), QPoint(80, grid->top()));
    int variant = -1;
    answers_->dialogs.push_back([&](QDialog& d) {
        auto& properties = static_cast<CVariantPropertiesDlg&>(d);
        variant = properties.shownvariantindex;
        QCOMPARE(properties.namelabel()->text(), QString("Fill2 CV2"));
        presscancel(d);
    });
    f22->click();
    QCOMPARE(answers_->opened, std::vector<QString>{"dlg138"});
    QCOMPARE(variant, 35);
    // The dialog itself writes nothing.
    const std::string before = readbytes(style_);
    pressok(dialog);
    QCOMPARE(readbytes(style_), before);
}

// Reads and writes the key of one variant, then covers a stored key outside the list and the
// English texts.
void StyleDialogsTest::variantProperties() {
    const StyleHeader before = headerof(style_);
    // Index 14 is 2 * 6 + 2, the third variation with its third chord variation.
    CVariantPropertiesDlg dialog(*doc_, 0, 14);
    QCOMPARE(dialog.namelabel()->text(), QString("Var3 CV3"));
    QCOMPARE(dialog.keybox()->count(), 24);
    // Major and minor alternate for each of the twelve keys, so an odd index is a minor key: 3 is
    // 2 * 1 + 1, C sharp minor, and 19 is 2 * 9 + 1, A minor.
    QCOMPARE(dialog.keybox()->itemText(3), QString("C#m"));
    QCOMPARE(dialog.keybox()->itemText(23), QString("Bm"));
    QCOMPARE(dialog.keybox()->currentIndex(), int(before.variantkey[14]));
    QCOMPARE(dialog.lengthlabel()->text(), QString("%1 Takte").arg(before.variantmeasures[14]));
    QCOMPARE(dialog.meterlabel()->text(), QString("?/?"));
    dialog.show();
    // Checked only after show(), since a child of a window not yet shown counts as invisible
    // anyway.
    QVERIFY(!dialog.meterlabel()->isVisible());
    dialog.keybox()->setCurrentIndex(19);  // Am
    pressok(dialog);
    QVERIFY(host_.messages.empty());
    QCOMPARE(filebyte(style_, keybyte(14)), 19);
    QCOMPARE(headerof(style_).variantkey[14], uint8_t(19));

    // A key byte of 24 or more is none: the list shows C.
    patchbyte(style_, keybyte(20), 24);
    CVariantPropertiesDlg invalid(*doc_, 0, 20);
    QCOMPARE(invalid.keybox()->currentIndex(), 0);
    QCOMPARE(invalid.keybox()->currentText(), QString("C"));
    // A dialog takes its texts when it is built, so the language is chosen first. The next test is
    // back in German through startdocument.
    Texts::choose("en");
    CVariantPropertiesDlg english(*doc_, 0, 20);
    QCOMPARE(english.windowTitle(), QString("Track properties"));
    QCOMPARE(english.lengthlabel()->text(), QString("%1 Measures").arg(before.variantmeasures[20]));
}

// Fills the file with values at the edges of the lists, then checks what is shown and which of
// them OK replaces.
void StyleDialogsTest::programsAndMix() {
    // Perc: bank 2 program 9, a kit the drum bank does not have; Acc3: pan 31, the program's own.
    patchbyte(style_, programbyte(1), 9);
    patchbyte(style_, programbyte(1) + 1, 2);
    patchbyte(style_, programbyte(5) + 3, 31);
    // Read after the patches, so the expected slider positions include the pan of 31.
    const StyleHeader before = headerof(style_);
    CProgramsMixDlg dialog(*doc_, 0);
    QVERIFY(host_.messages.empty());
    for (int t = 0; t < styletracks; ++t) {
        // Two banks of 128 programs and eight drum kits make 264 items.
        QCOMPARE(dialog.programbox(t)->count(), 264);
        QCOMPARE(dialog.volumeslider(t)->minimum(), 0);
        QCOMPARE(dialog.volumeslider(t)->maximum(), 127);
        QCOMPARE(dialog.volumeslider(t)->value(), int(before.trackvolume[static_cast<size_t>(t)]));
        QCOMPARE(dialog.volumetext(t)->text(), QString::number(before.trackvolume[static_cast<size_t>(t)]));
        QCOMPARE(dialog.panslider(t)->maximum(), 31);
        QCOMPARE(dialog.panslider(t)->value(), int(before.trackpan[static_cast<size_t>(t)]));
        QCOMPARE(dialog.pantext(t)->text(), QString::fromStdString(panlabel(before.trackpan[static_cast<size_t>(t)])));
    }
    QCOMPARE(dialog.programbox(0)->itemText(0), QString("A11:Piano"));
    // Item 165 is program 37 of the second bank. 37 is 4 * 8 + 5, the fifth group and the sixth
    // program in it, which gives the 56 in C56.
    QCOMPARE(dialog.programbox(0)->itemText(165), QString("C56:Gtr/Bass "));
    QCOMPARE(dialog.programbox(0)->itemText(263), QString("Dr8:User2 Kit"));
    // The index is bank * 128 + program, which puts the kits of bank 2 at 256 and up.
    QCOMPARE(dialog.programbox(2)->currentIndex(), before.trackbank[2] * 128 + before.trackprogram[2]);
    // Kit 9 is past the eight kits, so the box falls back to the first one.
    QCOMPARE(dialog.programbox(1)->currentIndex(), 256);
    QCOMPARE(dialog.programbox(1)->currentText(), QString("Dr1:GM Kit"));
    QCOMPARE(dialog.pantext(5)->text(), QString("PRG"));
    dialog.panslider(5)->setValue(15);
    QCOMPARE(dialog.pantext(5)->text(), QString("CNT"));
    dialog.volumeslider(3)->setValue(64);
    QCOMPARE(dialog.volumetext(3)->text(), QString("64"));
    dialog.programbox(4)->setCurrentIndex(128 + 10);
    dialog.show();
    pressok(dialog);
    QVERIFY(host_.messages.empty());
    const StyleHeader after = headerof(style_);
    // OK writes what the box shows, so the unknown kit 9 is replaced by kit 0 although the user
    // never touched it.
    QCOMPARE(int(after.trackbank[1]), 2);
    QCOMPARE(int(after.trackprogram[1]), 0);
    QCOMPARE(int(after.trackpan[5]), 15);
    QCOMPARE(int(after.trackvolume[3]), 64);
    QCOMPARE(int(after.trackbank[4]), 1);
    QCOMPARE(int(after.trackprogram[4]), 10);
    // Bank and program are compared as one number. The factor 256 keeps them apart, so a change in
    // one cannot be hidden by a change in the other.
    for (size_t t : {0u, 2u})
        QCOMPARE(after.trackprogram[t] + 256 * after.trackbank[t], before.trackprogram[t] + 256 * before.trackbank[t]);
}

void StyleDialogsTest::programItemsOfStoredValues() {
    struct Case {
        int bank, program, item;
    };
    // A bank above 2 counts as the drum bank, so {3, 5} is 256 + 5 = 261, and a kit past the
    // eighth becomes the first. Negative banks and programs count as 0. In the two program banks a
    // number above 127 has no item and gives -1; {1, 128} must not run on into the kits at 256.
    const Case cases[] = {
        {0, 0, 0},   {0, 127, 127}, {1, 0, 128}, {1, 127, 255}, {2, 0, 256},  {2, 7, 263},  {2, 9, 256},
        {3, 5, 261}, {200, 1, 257}, {-1, 4, 4},  {0, -3, 0},    {0, 200, -1}, {1, 128, -1},
    };
    for (const Case& c : cases) QCOMPARE(CProgramsMixDlg::programitem(c.bank, c.program), c.item);

    // A program the list does not have shows no selection; OK writes the first program.
    patchbyte(style_, programbyte(3), 200);
    CProgramsMixDlg dialog(*doc_, 0);
    QCOMPARE(dialog.programbox(3)->currentIndex(), -1);
    dialog.show();
    pressok(dialog);
    // With no selection OK stores bank 0 and program 0, unlike the wrap and chord boxes, which
    // leave such a byte alone.
    QCOMPARE(filebyte(style_, programbyte(3)), 0);
    QCOMPARE(filebyte(style_, programbyte(3) + 1), 0);
}

// The boxes cover only some of the tracks: wrap and retrigger start at track 2, tension at track
// 3. The test checks that offset and that a write keeps whatever has no control.
void StyleDialogsTest::styleParameters() {
    // Bass: a stored wrap of 13, which the box has no item for.
    patchbyte(style_, wrapbyte, 12);
    const StyleHeader before = headerof(style_);
    CStyleParametersDlg dialog(*doc_, 0);
    QCOMPARE(dialog.wrapbox(0)->currentIndex(), -1);
    for (int k = 1; k < 4; ++k) {
        QCOMPARE(dialog.wrapbox(k)->count(), 12);
        // The items are the wrap points 1 to 12, so the index is one less than the value.
        QCOMPARE(dialog.wrapbox(k)->currentIndex(), before.wrapvalue(2 + k) - 1);
    }
    for (int k = 0; k < 4; ++k) QCOMPARE(dialog.retriggerbox(k)->isChecked(), before.retriggeron(2 + k));
    for (int k = 0; k < 3; ++k) QCOMPARE(dialog.tensionbox(k)->isChecked(), before.tensionon(3 + k));
    QCOMPARE(dialog.retriggerbox(0)->text(), QString("BASS"));
    QCOMPARE(dialog.tensionbox(0)->text(), QString("ACC1"));
    QCOMPARE(dialog.tensionbox(0)->objectName(), QString("ctl1054"));
    // Index 11 is wrap point 12, and box 3 belongs to track 5.
    dialog.wrapbox(3)->setCurrentIndex(11);
    dialog.retriggerbox(0)->setChecked(true);
    dialog.retriggerbox(2)->setChecked(false);
    dialog.tensionbox(2)->setChecked(true);
    dialog.show();
    pressok(dialog);
    QVERIFY(host_.messages.empty());
    const StyleHeader after = headerof(style_);
    // The box without a selection wrote nothing, so the stored 12, a wrap of 13, is still there.
    QCOMPARE(filebyte(style_, wrapbyte), 12);
    QCOMPARE(after.wrapvalue(5), 12);
    QCOMPARE(after.wrapvalue(3), before.wrapvalue(3));
    QVERIFY(after.retriggeron(2));
    QVERIFY(!after.retriggeron(4));
    QVERIFY(after.tensionon(5));
    QCOMPARE(after.tensionon(3), before.tensionon(3));
    // The bits of the tracks without these switches stay as they were.
    QCOMPARE(after.retrigger & 0x03, before.retrigger & 0x03);
    QCOMPARE(after.tension & 0x07, before.tension & 0x07);
    // Compares the raw bytes with the fields the reader decoded, which ties the offsets used in
    // this test to those of the reader.
    QCOMPARE(filebyte(style_, tensionbyte), int(after.tension));
    QCOMPARE(filebyte(style_, retriggerbyte), int(after.retrigger));
}

// The mend: every dialog that writes says so when it could not, and the file stays as it was.
void StyleDialogsTest::aReadOnlyStyleFileIsReportedByEveryDialog() {
    const std::string before = readbytes(style_);
    makereadonly(style_);
    // The opening words shared by the messages about a failed write; the path follows somewhere
    // after them.
    const std::string lead = Texts::text(57718);
    std::unique_ptr<QDialog> dialog;
    // Each entry builds its dialog ready for OK. The style properties and the chord table write
    // only what was changed, so those two get a change first; the other three write on every OK
    // and need none.
    const std::vector<std::pair<const char*, std::function<QDialog*()>>> cases = {
        {"130",
         [&]() -> QDialog* {
             auto* d = new CStylePropertiesDlg(*doc_, 0);
             answers_->dialogs.push_back([](QDialog& t) {
                 static_cast<CTempoDlg&>(t).list()->setCurrentIndex(20);
                 pressok(t);
             });
             d->tempobutton()->click();
             return d;
         }},
        {"134",
         [&]() -> QDialog* {
             auto* d = new CChordVariationDlg(*doc_, 0);
             d->box(0)->setCurrentIndex(2);
             return d;
         }},
        {"138", [&]() -> QDialog* { return new CVariantPropertiesDlg(*doc_, 0, 3); }},
        {"142", [&]() -> QDialog* { return new CProgramsMixDlg(*doc_, 0); }},
        {"147", [&]() -> QDialog* { return new CStyleParametersDlg(*doc_, 0); }},
    };
    // The host is cleared before each dialog is built, so a message from the constructor would
    // show up as well as one from the previous round.
    for (const auto& [name, open] : cases) {
        host_.clear();
        dialog.reset(open());
        // The file still shows its fields.
        QVERIFY2(host_.messages.empty(), name);
        dialog->show();
        pressok(*dialog);
        // The dialog closes in spite of the failure; the single message is how the user learns of
        // it.
        QVERIFY2(!dialog->isVisible(), name);
        QVERIFY2(host_.messages.size() == 1 && host_.messages[0].rfind(lead, 0) == 0, name);
        QVERIFY2(host_.messages[0].find(style_) != std::string::npos, name);
        QCOMPARE(readbytes(style_), before);
    }
    // The variants dialog writes nothing, and says nothing.
    host_.clear();
    CVariantsDlg variants(*doc_, 0);
    variants.show();
    pressok(variants);
    QVERIFY(host_.messages.empty());
}

// The document opened a proper style, and then the file was replaced beneath it. The dialogs read
// the file themselves, so they meet content that is not a style.
void StyleDialogsTest::aForeignFileShowsDefaultsAndWritesNothing() {
    const std::string notes = "my notes, not a style at all";
    writebytes(style_, notes);
    {
        CProgramsMixDlg dialog(*doc_, 0);
        // The programs dialog reports the unreadable file as soon as it is built. Its boxes stay
        // empty and its numbers show a question mark.
        QCOMPARE(host_.messages, std::vector<std::string>{Texts::format(57715, {style_})});
        QCOMPARE(dialog.programbox(0)->count(), 0);
        QCOMPARE(dialog.volumetext(0)->text(), QString("?"));
        host_.clear();
        dialog.show();
        pressok(dialog);
        // OK still tries to write, and the refusal is reported as a failed write.
        QVERIFY(startswith(host_.messages, Texts::text(57718)));
    }
    host_.clear();
    {
        CStyleParametersDlg dialog(*doc_, 0);
        // Unlike the programs dialog this one opens silently with default values; only its OK
        // reports.
        QVERIFY(host_.messages.empty());
        QCOMPARE(dialog.wrapbox(0)->currentText(), QString("8"));
        QVERIFY(!dialog.retriggerbox(0)->isChecked());
        dialog.show();
        pressok(dialog);
        QVERIFY(startswith(host_.messages, Texts::text(57718)));
    }
    host_.clear();
    {
        CStylePropertiesDlg dialog(*doc_, 0);
        // The default tempo of 120 stands in for the one that could not be read.
        QCOMPARE(dialog.tempobutton()->text(), QString("120"));
        dialog.show();
        // Nothing chosen: nothing to write, nothing to say.
        pressok(dialog);
        QVERIFY(host_.messages.empty());
    }
    {
        CChordVariationDlg dialog(*doc_, 0);
        QCOMPARE(dialog.box(0)->currentIndex(), 0);
        CVariantPropertiesDlg variant(*doc_, 0, 0);
        QCOMPARE(variant.lengthlabel()->text(), QString("0 Takte"));
    }
    // Compared once at the end, so it covers the failed writes of all the dialogs above.
    QCOMPARE(readbytes(style_), notes);
}

// Uses a main frame with a document of its own instead of doc_, to follow the whole way from the
// button in the view through the dialog to the renamed button.
void StyleDialogsTest::theViewsStyleButtonOpensTheProperties() {
    CMainFrame frame(*app_, &host_);
    QVERIFY(frame.openfile(style_));
    host_.clear();
    UpdateCounter counter;
    frame.document().addobserver(&counter);
    answers_->dialogs.push_back([](QDialog& d) {
        auto& properties = static_cast<CStylePropertiesDlg&>(d);
        // A failed check leaves only this handler; ScriptedAnswers::run then rejects the dialog
        // that is still open, so the click returns.
        QCOMPARE(properties.nameedit()->text(), QString("Pop Groove"));
        properties.nameedit()->setText("Swing");
        pressok(d);
    });
    frame.view().stylebutton(0)->click();
    QCOMPARE(answers_->opened, std::vector<QString>{"dlg130"});
    QCOMPARE(frame.view().stylebutton(0)->property("fulltext").toString(), QString("Swing"));
    // The new name must reach the document's observers, not just the button that was clicked.
    QVERIFY(counter.updates > 0);
    // The counter was declared after the frame and is destroyed before it, so it has to leave the
    // document's list first.
    frame.document().removeobserver(&counter);
}

// Builds all six dialogs in each language and looks for controls without an accessible name and
// for texts missing from the table.
void StyleDialogsTest::bothSetsNameEveryControl() {
    for (const char* language : {"de", "en"}) {
        // Must come before the dialogs are built, since they take their texts then.
        Texts::choose(language);
        std::vector<std::unique_ptr<QDialog>> windows;
        windows.emplace_back(new CStylePropertiesDlg(*doc_, 0));
        windows.emplace_back(new CChordVariationDlg(*doc_, 0));
        windows.emplace_back(new CVariantsDlg(*doc_, 0));
        windows.emplace_back(new CVariantPropertiesDlg(*doc_, 0, 0));
        windows.emplace_back(new CProgramsMixDlg(*doc_, 0));
        windows.emplace_back(new CStyleParametersDlg(*doc_, 0));
        for (const auto& window : windows) {
            window->show();
            QVERIFY2(unnamedwidgets(window.get()).isEmpty(), qPrintable(unnamedwidgets(window.get()).join(", ")));
            QVERIFY2(missingtexts(window.get()).isEmpty(), qPrintable(missingtexts(window.get()).join(", ")));
            window->hide();
        }
    }
    Texts::choose("en");
    CStylePropertiesDlg english(*doc_, 0);
    QCOMPARE(english.windowTitle(), QString("Style properties"));
    QCOMPARE(english.findChild<QPushButton*>("ctl1012")->text(), QString("&Tracks"));
    // A single ampersand marks the shortcut letter, and the double one shows as a plain ampersand.
    QCOMPARE(english.findChild<QPushButton*>("ctl1013")->text(), QString("&Program && Mix"));
    CStyleParametersDlg parameters(*doc_, 0);
    QCOMPARE(parameters.windowTitle(), QString("Style Parameters"));
    QCOMPARE(parameters.findChild<QLabel*>("parameters.wrap")->text(), QString("Wrap-around Points"));
}

// The topics of the dialogs of the style's and the variant files' properties, in both help files; F1 in
// a dialog opens its own.
void StyleDialogsTest::everyDialogHasItsHelpTopic() {
    // Both languages need the same anchors, because the topic name of a dialog does not depend on
    // the language.
    for (const char* file : {"velmora.html", "velmodeu.html"}) {
        const std::string text = readbytes(resourcefile(file));
        for (int number : {130, 131, 132, 133, 134, 137, 138, 142, 144, 145, 147, 151, 152, 154, 158})
            QVERIFY2(text.find("name=\"dlg" + std::to_string(number) + "\"") != std::string::npos,
                     (std::string(file) + " dlg" + std::to_string(number)).c_str());
    }
    HelpWindow::setfile(resourcefile("velmodeu.html"));
    CProgramsMixDlg dialog(*doc_, 0);
    QCOMPARE(dialog.helptopic(), QString("dlg142"));
    dialog.show();
    // F1 should arrive at a dialog that is on the screen and active, so the test waits for both
    // before it sends the key.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    HelpWindow* help = HelpWindow::window();
    QVERIFY(help != nullptr);
    // The fragment is the part of the address after the #, which is the anchor the browser was
    // sent to.
    QCOMPARE(help->browser()->source().fragment(), QString("dlg142"));
    QVERIFY(help->browser()->toPlainText().contains("Programme & Mix"));
    HelpWindow::closewindow();
}

// Supplies main() with a QApplication and runs the private slots of the class. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(StyleDialogsTest)
#include "test_styledialogs.moc"
