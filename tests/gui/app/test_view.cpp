// The main view: its layout rule at the sizes it names, the three lines with the size warning, the
// selection and its arrows, what each button calls, the help contexts and the names screen readers get.
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <set>

#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"

namespace fs = std::filesystem;

namespace {

// The five controls of one slot, in the view's coordinates. The radio button, the style button and
// the MIDI button take the row's full height; tomidi and tostyle share one column, one above the
// other.
struct Row {
    QRect radio, style, tomidi, tostyle, midi;
};

// Row n of the layout rule for a view of w x h.
Row expectedrow(int width, int height, int n) {
    // The fixed 140 pixels are the 80 above the rows plus a 15 pixel gap for each of the four. A
    // height of 600 gives 460 / 4 = 115, cut to 60; a height of 200 gives 15, raised to 20.
    const int h = std::clamp((height - 140) / 4, 20, 60);
    // From 600 pixels on the two wide buttons stay at 250; below that they shrink with the view,
    // 145 each at 400. Under a width of 110 the result is negative, which
    // aNarrowWindowStillLaysOut uses.
    const int w = width >= 600 ? 250 : (width - 110) / 2;
    const int x = std::max((width - 2 * w - 100) / 2, 0);
    // Half of the height left over. It turns negative when the rows at their least height do not
    // fit, as at 200: (200 - 80 - 140) / 2 = -10. The rows then start at 80 and may run past the
    // lower edge.
    const int margin = (height - 4 * h - 140) / 2;
    const int y = (margin < 0 ? 80 : margin + 80) + n * (h + 15);
    // The lower arrow is measured up from the row's bottom, so both arrows keep the same height
    // when h is odd: at h = 25 they are 12 high at y and y + 13, with one pixel between them.
    return {QRect(x, y, 25, h), QRect(x + 30, y, w, h), QRect(x + w + 35, y, 60, h / 2),
            QRect(x + w + 35, y + h - h / 2, 60, h / 2), QRect(x + w + 100, y, w, h)};
}

}  // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it, so every test
// gets a new document and view. The document, the app, the recording host and the answering
// dialogs come from the fixture. opendemo is no slot and so is not run as a test of its own.
class ViewTest : public DocumentFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutAt800x600();
    void layoutAt400x200();
    void aNarrowWindowStillLaysOut();
    void linesWithoutAStyleFile();
    void linesWithAStyleFileAndTheSizeWarning();
    void theSmallTextsUnderTheButtons();
    void selectionShowsOneArrowPair();
    void buttonsCallTheDocumentForTheirSlot();
    void helpContexts();
    void everyControlHasAnAccessibleName();

private:
    void opendemo();

    // Built on the fixture's document and app, so it must not outlive them; cleanup releases it
    // first.
    std::unique_ptr<CVelmoraView> view_;
};

void ViewTest::init() {
    startdocument("view_");
    view_ = std::make_unique<CVelmoraView>(*doc_, *app_);
    view_->show();
    // The tests read texts right after repaint(), which paints only a visible widget, so the
    // window has to be up before they start.
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
}

void ViewTest::cleanup() {
    // Before enddocument(), because the view works on the document and app that init gave it.
    view_.reset();
    enddocument();
}

void ViewTest::opendemo() {
    // Overwriting lets the copy succeed even when the folder already holds a demo.sty; without it
    // copy_file would throw.
    fs::copy_file(resourcefile("demo.sty"), path("demo.sty"), fs::copy_options::overwrite_existing);
    QVERIFY(doc_->OnOpenDocument(path("demo.sty")));
}

void ViewTest::layoutAt800x600() {
    // Here h is 60, w 250 and the margin (600 - 240 - 140) / 2 = 110, so the first row is at 190
    // and the next ones follow every 75 pixels.
    view_->resize(800, 600);
    // As the rule's own example says.
    const int tops[] = {190, 265, 340, 415};
    for (int n = 0; n < styleslots; ++n) {
        const Row row = expectedrow(800, 600, n);
        // Checks the helper itself against numbers worked out by hand; the other tests of the
        // layout rely on it.
        QCOMPARE(row.radio, QRect(100, tops[n], 25, 60));
        QCOMPARE(view_->radiobutton(n)->geometry(), row.radio);
        QCOMPARE(view_->stylebutton(n)->geometry(), QRect(130, tops[n], 250, 60));
        QCOMPARE(view_->tomidibutton(n)->geometry(), QRect(385, tops[n], 60, 30));
        QCOMPARE(view_->tostylebutton(n)->geometry(), QRect(385, tops[n] + 30, 60, 30));
        QCOMPARE(view_->midibutton(n)->geometry(), QRect(450, tops[n], 250, 60));
    }
    // The lines leave 30 pixels on either side (800 - 60 = 740) and are stacked without a gap, 16
    // pixels each.
    QCOMPARE(view_->line(1)->geometry(), QRect(30, 3, 740, 16));
    QCOMPARE(view_->line(2)->geometry(), QRect(30, 19, 740, 16));
    QCOMPARE(view_->line(3)->geometry(), QRect(30, 35, 740, 16));
    // The two labels end one pixel above the first row's buttons.
    QCOMPARE(view_->stylelabel()->geometry().bottom(), 190 - 2);
    QCOMPARE(view_->stylelabel()->x(), 130);
    QCOMPARE(view_->midilabel()->x(), 450);
    QCOMPARE(view_->midilabel()->geometry().bottom(), 190 - 2);
    // The small texts: from one pixel below the button to 14 pixels below it, ending at its right edge.
    QCOMPARE(view_->midiinfo(0)->y(), 190 + 60 + 1);
    // The text covers the pixel rows 251 to 263, so it fits into the 15 pixel gap before the next
    // row at 265.
    QCOMPARE(view_->midiinfo(0)->height(), 13);
    QCOMPARE(view_->midiinfo(0)->geometry().right(), view_->midibutton(0)->geometry().right());
    // The mask leaves only the horizontal flags, so the vertical alignment is not fixed by this
    // test.
    QCOMPARE(view_->midiinfo(0)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

void ViewTest::layoutAt400x200() {
    view_->resize(400, 200);
    for (int n = 0; n < styleslots; ++n) {
        const Row row = expectedrow(400, 200, n);
        // Both limits of the rule at once: h is raised to 20 and the negative margin is dropped.
        // The last row covers 185 to 204 and so runs past the view's height of 200.
        QCOMPARE(row.style, QRect(35, 80 + n * 35, 145, 20));
        QCOMPARE(view_->radiobutton(n)->geometry(), row.radio);
        QCOMPARE(view_->stylebutton(n)->geometry(), row.style);
        QCOMPARE(view_->tomidibutton(n)->geometry(), row.tomidi);
        QCOMPARE(view_->tostylebutton(n)->geometry(), row.tostyle);
        QCOMPARE(view_->midibutton(n)->geometry(), row.midi);
    }
    QCOMPARE(view_->tomidibutton(0)->geometry(), QRect(185, 80, 60, 10));
    QCOMPARE(view_->tostylebutton(0)->geometry(), QRect(185, 90, 60, 10));
}

void ViewTest::aNarrowWindowStillLaysOut() {
    view_->resize(100, 300);
    // The button width comes out as -5: the buttons show nothing, but every one is placed.
    for (int n = 0; n < styleslots; ++n) {
        const Row row = expectedrow(100, 300, n);
        QCOMPARE(row.style.width(), -5);
        // Only the positions are compared here. With x = 5 and w = -5 the MIDI buttons start at 5
        // - 5 + 100 = 100, just outside the view.
        QCOMPARE(view_->radiobutton(n)->pos(), row.radio.topLeft());
        QCOMPARE(view_->stylebutton(n)->pos(), row.style.topLeft());
        QCOMPARE(view_->midibutton(n)->pos(), row.midi.topLeft());
        QCOMPARE(view_->stylebutton(n)->width(), row.style.width());
    }
}

void ViewTest::linesWithoutAStyleFile() {
    view_->resize(800, 600);
    // repaint() paints at once, where update() would wait for the event loop, so the texts can be
    // compared on the next line.
    view_->repaint();
    QCOMPARE(view_->line(1)->text(), QString("Style Dateiname:   (keine Datei geladen)"));
    QCOMPARE(view_->line(2)->text(), QString("MIDI ist optimiert für Ausgabe mit:i3"));
    QVERIFY(view_->line(3)->isHidden());
    QCOMPARE(view_->stylelabel()->text(), QString("Style Eigenschaften:"));
    QCOMPARE(view_->midilabel()->text(), QString("MIDI Dateien:"));
    QCOMPARE(view_->stylebutton(0)->text(), QString("<kein Style geladen>"));
    // Slots count from 0 but file names from 1, so slot 1 looks for sty2_. The whole path is read
    // from the property, not from the button's text.
    QCOMPARE(view_->midibutton(1)->property("fulltext").toString(), QString::fromStdString(path("sty2_*.mid")));
}

void ViewTest::linesWithAStyleFileAndTheSizeWarning() {
    view_->resize(800, 600);
    opendemo();
    view_->repaint();
    QCOMPARE(view_->line(1)->text(), QString::fromStdString("Style Dateiname:   " + path("demo.sty")));
    QVERIFY(!view_->line(3)->isHidden());
    QCOMPARE(view_->line(3)->text(), QString("Style Dateigröße:   10276 Bytes"));
    QCOMPARE(view_->stylebutton(0)->text(), QString("Pop Groove"));
    // The size is read again at every repaint.
    fs::resize_file(path("demo.sty"), 65520);
    view_->repaint();
    QCOMPARE(view_->line(3)->text(), QString("Style Dateigröße:   65520 Bytes"));
    fs::resize_file(path("demo.sty"), 65521);
    view_->repaint();
    QCOMPARE(
        view_->line(3)->text(),
        QString("Style Dateigröße:   65521 Bytes   Warnung: Die Styledatei ist für das Korg Keyboard zu groß!!!!"));
    // The same view takes up the new language at its next repaint; it need not be built again.
    Texts::choose("en");
    view_->repaint();
    QCOMPARE(view_->line(3)->text(),
             QString("Style Filesize:   65521 Bytes   WARNING: Style is too big for keyboard!!!!"));
    // A file that cannot be read counts as 0 bytes.
    fs::remove(path("demo.sty"));
    view_->repaint();
    QCOMPARE(view_->line(3)->text(), QString("Style Filesize:   0 Bytes"));
}

void ViewTest::theSmallTextsUnderTheButtons() {
    view_->resize(800, 600);
    opendemo();
    // Called on the document directly, without a button. Slot 0 is selected, so its 36 files are
    // written and slot 2 still counts none.
    doc_->ConvertStyleToMidi();
    view_->repaint();
    QCOMPARE(view_->midiinfo(0)->text(), QString::fromStdString(doc_->m_strMidiInfo[0]));
    QVERIFY(view_->midiinfo(0)->text().startsWith("36 Dateien, letzte Änderung: "));
    QCOMPARE(view_->midiinfo(2)->text(), QString("0 Dateien"));
    // The style file's time shows under the selected slot only.
    QVERIFY(!view_->styleinfo(0)->isHidden());
    QVERIFY(view_->styleinfo(0)->text().startsWith("letzte Änderung: "));
    QVERIFY(view_->styleinfo(1)->isHidden());
    view_->radiobutton(1)->click();
    QVERIFY(view_->styleinfo(0)->isHidden());
    QVERIFY(!view_->styleinfo(1)->isHidden());
    // A text wider than its button is not cut: it keeps its right edge and takes room on the left.
    const QLabel* info = view_->midiinfo(0);
    QVERIFY(info->width() >= info->fontMetrics().horizontalAdvance(info->text()));
    // The room on the left ends at the style button: the text may reach across the arrow column
    // but not over that button.
    QVERIFY(info->x() > view_->stylebutton(0)->geometry().right());
}

void ViewTest::selectionShowsOneArrowPair() {
    view_->resize(800, 600);
    // The slots whose arrows show; -1 for a slot that shows only one of them.
    auto shown = [&] {
        std::vector<int> pairs;
        for (int n = 0; n < styleslots; ++n) {
            // A slot with only the upper arrow gives -1 and its number, one with only the lower
            // arrow gives -1, and one with neither gives nothing. A result of {0} thus proves both
            // arrows at slot 0 and none elsewhere.
            if (view_->tomidibutton(n)->isHidden() != view_->tostylebutton(n)->isHidden()) pairs.push_back(-1);
            if (!view_->tomidibutton(n)->isHidden()) pairs.push_back(n);
        }
        return pairs;
    };
    QCOMPARE(shown(), std::vector<int>{0});
    QVERIFY(view_->radiobutton(0)->isChecked());
    view_->radiobutton(2)->click();
    QCOMPARE(doc_->m_nCurStyle, 2);
    QCOMPARE(shown(), std::vector<int>{2});
    QVERIFY(!view_->radiobutton(0)->isChecked());
    // The slots are 0 to 3; a number beyond them selects slot 0.
    view_->SelectStyle(7);
    QCOMPARE(doc_->m_nCurStyle, 0);
    QCOMPARE(shown(), std::vector<int>{0});
    QVERIFY(view_->radiobutton(0)->isChecked());
    // The document's selection is shown after an update.
    doc_->m_nCurStyle = 3;
    view_->OnUpdate();
    QCOMPARE(shown(), std::vector<int>{3});
    QVERIFY(view_->radiobutton(3)->isChecked());
}

void ViewTest::buttonsCallTheDocumentForTheirSlot() {
    view_->resize(800, 600);
    opendemo();
    // The style button of a slot that is not selected opens that slot, and the selection stays.
    view_->stylebutton(2)->click();
    view_->midibutton(3)->click();
    // Each entry holds the kind of file and the slot counted from 0, in the order of the clicks.
    QCOMPARE(dialogs_.opened, (std::vector<std::string>{"style:2", "midi:3"}));
    QCOMPARE(doc_->m_nCurStyle, 0);
    // This click comes before the one on tostylebutton, so that slot 0 has its MIDI files when
    // they are turned back into the style.
    view_->tomidibutton(0)->click();
    QCOMPARE(host_.statuses.back(), std::string("Der Style konnte erfolgreich in MIDI Dateien konvertiert werden"));
    QVERIFY(fs::exists(path("sty1_v11.mid")));
    host_.clear();
    view_->tostylebutton(0)->click();
    QCOMPARE(host_.statuses.back(), std::string("Style wurde erfolgreich modifiziert"));
}

void ViewTest::helpContexts() {
    view_->resize(800, 600);
    // A control's context has the top bit set, 143 in the bits above the lower 16, and the
    // control's own number in those 16: the first style button gives 0x808F0071, as 113 is 0x71.
    // As an int the value is negative.
    const int form = 0x80000000 | (143 << 16);
    QCOMPARE(view_->helpcontext(view_->stylebutton(0)->geometry().center()), form | 113);
    QCOMPARE(view_->helpcontext(view_->midibutton(3)->geometry().center()), form | 120);
    QCOMPARE(view_->helpcontext(view_->radiobutton(1)->geometry().center()), form | 102);
    QCOMPARE(view_->helpcontext(view_->tomidibutton(0)->geometry().center()), form | 105);
    QCOMPARE(view_->helpcontext(view_->tostylebutton(0)->geometry().center()), form | 109);
    // A label or the empty form: the form's own context; outside: none.
    QCOMPARE(view_->helpcontext(view_->line(1)->geometry().center()), 131215);
    // Left of the first column at x = 100 and below the last row, which ends at 475.
    QCOMPARE(view_->helpcontext(QPoint(5, 580)), 131215);
    QCOMPARE(view_->helpcontext(QPoint(900, 10)), 0);
}

void ViewTest::everyControlHasAnAccessibleName() {
    view_->resize(800, 600);
    opendemo();
    for (const char* language : {"de", "en"}) {
        Texts::choose(language);
        // A view of its own for each language, built after the choice, so that names set during
        // construction are checked in that language too.
        CVelmoraView view(*doc_, *app_);
        view.resize(800, 600);
        view.show();
        std::set<QString> names;
        for (QWidget* widget : view.findChildren<QWidget*>()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible != nullptr);
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
            // Labels need a name only. Buttons must also differ from one another, since a screen
            // reader user tells them apart by name, and must carry a help text.
            if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
                // insert() returns false in second when the name is already there. The set is new
                // for each language, so only names within one view are compared.
                QVERIFY2(names.insert(name).second, qPrintable("two buttons are called " + name));
                QVERIFY2(!widget->whatsThis().isEmpty(), qPrintable(widget->objectName()));
            }
        }
        QCOMPARE(view.tomidibutton(0)->accessibleName(),
                 QString(language == std::string("de") ? "Style 1 in MIDI Dateien umwandeln"
                                                       : "Convert style 1 to MIDI files"));
        QCOMPARE(view.stylebutton(0)->accessibleName(), QString("Style 1: Pop Groove"));
    }
}

// Supplies main() with the QApplication that widgets need. The moc file is included below it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(ViewTest)
#include "test_view.moc"
