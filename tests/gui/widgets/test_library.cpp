// The style library beside the main view, offscreen: it fills from the chosen folders in the
// background, sorts, filters by text, tempo and meter, plays a slot with one click and opens its file
// with two; the view's play buttons play a slot until pressed again. Nothing plays aloud: the outputs
// only record.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <mutex>

#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "gui/app/SlotPlayback.h"
#include "gui/widgets/CLibraryDock.h"
#include "gui/widgets/LibraryModel.h"
#include "style/StyleHeader.h"
#include "style/StyleReader.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"

namespace fs = std::filesystem;

namespace {

// Outputs that keep what they were sent.
class RecordingOutputs : public PlayerOutputs {
public:
    bool listports(std::vector<std::string>& names, MessageList&) override {
        names.clear();
        return true;
    }
    std::unique_ptr<MidiOutput> open(const PlayerChoice&, MessageList&) override {
        ++opened;
        return std::make_unique<Output>(*this);
    }
    size_t sent() {
        std::lock_guard<std::mutex> lock(mutex);
        return messages.size();
    }
    bool lastisallnotesoff() {
        std::lock_guard<std::mutex> lock(mutex);
        return !messages.empty() && messages.back().size() == 3 && (messages.back()[0] & 0xF0) == 0xB0 &&
               messages.back()[1] == 123;
    }

    int opened = 0;
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> messages;

private:
    class Output : public MidiOutput {
    public:
        explicit Output(RecordingOutputs& owner) : owner_(owner) {}
        void send(const uint8_t* bytes, size_t length) override {
            std::lock_guard<std::mutex> lock(owner_.mutex);
            owner_.messages.emplace_back(bytes, bytes + length);
        }

    private:
        RecordingOutputs& owner_;
    };
};

// The header of slot 0 of a style file.
long slotzero(const std::string& path) {
    StyleReader reader;
    return reader.open(path, 0, 0, 0) ? static_cast<long>(reader.styleoffset()) : -1;
}

int column(CLibraryDock& dock, int row, int column) {
    return dock.filter().index(row, column).data(LibraryModel::sortrole).toInt();
}

QString text(CLibraryDock& dock, int row, int column) {
    return dock.filter().index(row, column).data().toString();
}

}  // namespace

class LibraryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fillsInTheBackgroundWithEveryFileAndKeepsTheFolders();
    void sortsAndFiltersByTextTempoAndMeter();
    void aClickPlaysTheSlotAndADoubleClickOpensIt();
    void readingCanBeStopped();
    void thePlayButtonOfTheViewPlaysUntilPressedAgain();
    void everyControlHasANameInBothLanguages();

private:
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    void makeframe(const char* language);
    CLibraryDock& dock() { return *frame_->findChild<CLibraryDock*>("librarydock"); }
    void scanned() { QTRY_VERIFY_WITH_TIMEOUT(!dock().scanning(), 20000); }

    std::string folder_;
    std::string styles_;
    std::unique_ptr<CVelmoraApp> app_;
    RecordingHost host_;
    AnsweringDialogs dialogs_;
    RecordingOutputs outputs_;
    std::unique_ptr<CMainFrame> frame_;
};

void LibraryTest::init() {
    folder_ = scratchfolder(std::string("library_") + QTest::currentTestFunction());
    styles_ = path("styles");
    fs::create_directories(styles_ + "/nested");
    fs::copy_file(resourcefile("demo.sty"), styles_ + "/demo.sty");
    fs::copy_file(resourcefile("init.sty"), styles_ + "/nested/init.sty");
    // The demo as a waltz at 72 beats per minute: the same music, other settings.
    const std::string ballad = styles_ + "/nested/ballad.sty";
    fs::copy_file(resourcefile("demo.sty"), ballad);
    const long header = slotzero(ballad);
    QVERIFY(header > 0);
    patchbyte(ballad, header + StyleHeader::tempooffset, 72 - StyleHeader::tempobias);
    patchbyte(ballad, header + StyleHeader::meteroffset, 18);  // 3/4
    writebytes(styles_ + "/broken.sty", "not a style");
    host_ = RecordingHost();
    dialogs_ = AnsweringDialogs();
    outputs_.opened = 0;
    outputs_.messages.clear();
    makeframe("de");
}

void LibraryTest::cleanup() {
    frame_.reset();
    app_.reset();
}

void LibraryTest::makeframe(const char* language) {
    frame_.reset();
    app_.reset();
    Texts::choose(language);
    app_ = scratchapp(folder_);
    app_->setplayeroutputs(&outputs_);
    frame_ = std::make_unique<CMainFrame>(*app_, &host_, &dialogs_);
    QVERIFY(frame_->startup(""));
    frame_->show();
}

void LibraryTest::fillsInTheBackgroundWithEveryFileAndKeepsTheFolders() {
    QVERIFY(!dock().isVisible());
    frame_->findChild<QAction*>("librarytoggle")->trigger();
    QVERIFY(dock().isVisible());
    dock().addfolder(styles_);
    scanned();
    // Three style files of four slots, and the file that is none.
    QCOMPARE(dock().model().rowCount(), 3 * 4 + 1);
    QCOMPARE(dock().statusline()->text(), QString("13 Styles"));
    QCOMPARE(text(dock(), 0, LibraryModel::file), QString("broken.sty"));  // below its folder
    QCOMPARE(dock().filter().index(0, LibraryModel::file).data(Qt::ToolTipRole).toString(),
             QString::fromStdString(styles_ + "/broken.sty"));
    // The German interface says what is wrong in German.
    QCOMPARE(text(dock(), 0, LibraryModel::problem), QString("keine Styledatei"));
    QVERIFY(!dock().filter().index(0, LibraryModel::problem).data(Qt::DecorationRole).isNull());
    QCOMPARE(dock().filter().index(0, LibraryModel::problem).data(Qt::ToolTipRole).toString(),
             QString("keine Styledatei"));
    QCOMPARE(text(dock(), 1, LibraryModel::name), QString("Pop Groove"));
    QCOMPARE(column(dock(), 1, LibraryModel::tempo), 104);
    QVERIFY(dock().filter().index(1, LibraryModel::problem).data(Qt::DecorationRole).isNull());
    // The waltz holds the demo's music: it names the demo as its duplicate.
    QCOMPARE(text(dock(), 5, LibraryModel::duplicate), QString("demo.sty 1"));
    QCOMPARE(text(dock(), 5, LibraryModel::file), QString("nested/ballad.sty"));

    // The folders are kept: a new window reads them when its library is first shown.
    makeframe("de");
    QCOMPARE(dock().folders(), std::vector<std::string>{styles_});
    QCOMPARE(dock().model().rowCount(), 0);
    dock().show();
    scanned();
    QCOMPARE(dock().model().rowCount(), 13);
    dock().removefolder(styles_);
    scanned();
    QCOMPARE(dock().model().rowCount(), 0);
    makeframe("de");
    QVERIFY(dock().folders().empty());
}

void LibraryTest::sortsAndFiltersByTextTempoAndMeter() {
    dock().show();
    dock().addfolder(styles_);
    scanned();
    QTableView* table = dock().table();
    table->sortByColumn(LibraryModel::tempo, Qt::DescendingOrder);
    QCOMPARE(column(dock(), 0, LibraryModel::tempo), 104);
    table->sortByColumn(LibraryModel::tempo, Qt::AscendingOrder);
    int previous = 0;
    for (int row = 0; row < dock().filter().rowCount(); ++row) {
        QVERIFY(column(dock(), row, LibraryModel::tempo) >= previous);
        previous = column(dock(), row, LibraryModel::tempo);
    }
    table->sortByColumn(LibraryModel::file, Qt::AscendingOrder);

    QTest::keyClicks(dock().searchfield(), "BALL");  // file names, whatever the case
    QCOMPARE(dock().filter().rowCount(), 4);
    QCOMPARE(dock().statusline()->text(), QString("4 von 13 Styles"));
    dock().searchfield()->clear();
    QTest::keyClicks(dock().searchfield(), "groove");  // style names
    QCOMPARE(dock().filter().rowCount(), 2);
    dock().searchfield()->clear();
    QCOMPARE(dock().filter().rowCount(), 13);

    dock().lowesttempo()->setValue(60);
    dock().highesttempo()->setValue(80);
    QCOMPARE(dock().filter().rowCount(), 1);
    QCOMPARE(column(dock(), 0, LibraryModel::tempo), 72);
    dock().lowesttempo()->setValue(30);
    dock().highesttempo()->setValue(285);
    QCOMPARE(dock().filter().rowCount(), 13);

    QComboBox* meter = dock().meterfilter();
    const int waltz = meter->findText("3/4");
    QVERIFY(waltz > 0);
    meter->setCurrentIndex(waltz);
    QCOMPARE(dock().filter().rowCount(), 1);
    QCOMPARE(text(dock(), 0, LibraryModel::meter), QString("3/4"));
    meter->setCurrentIndex(0);
    QCOMPARE(dock().filter().rowCount(), 13);
}

void LibraryTest::aClickPlaysTheSlotAndADoubleClickOpensIt() {
    dock().show();
    dock().addfolder(styles_);
    scanned();
    const std::string demo = styles_ + "/demo.sty";
    dock().playrow(1);  // demo.sty, slot 1
    QVERIFY(frame_->view().slotplayback().isplaying(demo, 0));
    QCOMPARE(outputs_.opened, 1);
    QTRY_VERIFY(outputs_.sent() > 10);
    QVERIFY(host_.messages.empty());
    dock().playrow(1);  // once more: stops
    QVERIFY(!frame_->view().slotplayback().isplaying());
    QVERIFY(outputs_.lastisallnotesoff());
    // A row that cannot be played says why.
    dock().playrow(3);  // demo.sty's empty slot 3
    QVERIFY(!frame_->view().slotplayback().isplaying());
    QCOMPARE(host_.messages.size(), size_t(1));

    dock().openrow(5);  // ballad.sty, slot 1
    QCOMPARE(frame_->document().pathname(), styles_ + "/nested/ballad.sty");
    QCOMPARE(frame_->document().m_nCurStyle, 0);
    dock().openrow(7);  // ballad.sty, slot 3
    QCOMPARE(frame_->document().m_nCurStyle, 2);
    QVERIFY(frame_->view().radiobutton(2)->isChecked());
}

void LibraryTest::readingCanBeStopped() {
    for (int n = 0; n < 400; ++n)
        fs::copy_file(resourcefile("demo.sty"), styles_ + "/copy" + std::to_string(n) + ".sty");
    dock().show();
    dock().addfolder(styles_);
    // The window goes on while the folder is read.
    QVERIFY(dock().scanning());
    dock().stopscan();
    QVERIFY(!dock().scanning());
    const int rows = dock().model().rowCount();
    QVERIFY(rows < 403 * 4 + 1);
    QVERIFY(dock().statusline()->text().endsWith("angehalten"));
    QTest::qWait(100);
    QCOMPARE(dock().model().rowCount(), rows);
    dock().rescan();
    scanned();
    QCOMPARE(dock().model().rowCount(), 403 * 4 + 1);
}

void LibraryTest::thePlayButtonOfTheViewPlaysUntilPressedAgain() {
    CVelmoraView& view = frame_->view();
    QVERIFY(!view.playbutton(0)->isEnabled());  // a new style has no file yet
    QVERIFY(frame_->openfile(styles_ + "/demo.sty"));
    QPushButton* play = view.playbutton(0);
    QVERIFY(play->isEnabled());
    QVERIFY(play->isVisible());
    play->click();
    QVERIFY(play->isChecked());
    // A playing slot shows the stop icon, the others the play icon.
    QVERIFY(play->icon().cacheKey() != view.playbutton(2)->icon().cacheKey());
    QCOMPARE(view.playbutton(3)->icon().cacheKey(), view.playbutton(2)->icon().cacheKey());
    QTRY_VERIFY(outputs_.sent() > 10);
    QVERIFY(view.slotplayback().isplaying(styles_ + "/demo.sty", 0));
    // Another slot's button takes over.
    view.playbutton(1)->click();
    QVERIFY(!play->isChecked());
    QVERIFY(!view.playbutton(1)->isChecked());  // the demo's slot 2 is empty: a message instead
    QCOMPARE(host_.messages.size(), size_t(1));
    play->click();
    QVERIFY(play->isChecked());
    play->click();
    QVERIFY(!play->isChecked());
    QCOMPARE(play->icon().cacheKey(), view.playbutton(2)->icon().cacheKey());
    QVERIFY(!view.slotplayback().isplaying());
    QVERIFY(outputs_.lastisallnotesoff());
    // The style library's output is the same: one output for the window.
    QCOMPARE(outputs_.opened, 1);
    // Opening another file stops what played from the one before.
    play->click();
    QVERIFY(view.slotplayback().isplaying());
    QVERIFY(frame_->openfile(styles_ + "/nested/ballad.sty"));
    QVERIFY(!view.slotplayback().isplaying());
    QVERIFY(!play->isChecked());
}

void LibraryTest::everyControlHasANameInBothLanguages() {
    for (const char* language : {"de", "en"}) {
        makeframe(language);
        dock().show();
        dock().addfolder(styles_);
        scanned();
        QVERIFY2(unnamedwidgets(&dock()).isEmpty(), qPrintable(unnamedwidgets(&dock()).join(", ")));
        QVERIFY2(missingtexts(&dock()).isEmpty(), qPrintable(missingtexts(&dock()).join(", ")));
        for (int c = 0; c < LibraryModel::columns; ++c)
            QVERIFY(!dock().model().headerData(c, Qt::Horizontal).toString().startsWith("#"));
        QVERIFY(!frame_->view().playbutton(0)->accessibleName().isEmpty());
        dock().removefolder(styles_);
        scanned();
    }
}

QTEST_MAIN(LibraryTest)
#include "test_library.moc"
