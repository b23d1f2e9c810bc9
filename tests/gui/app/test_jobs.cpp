// The desktop program's jobs on a thread of their own, in the real window with its real message boxes:
// the window answers while a job runs and its commands wait for it; a wait for another program shows
// and can be cancelled, changing nothing; failures carry the warning sign. Besides: the view follows the
// checked slot however it was checked, the status pane keeps to its interval, the title reaches screen
// readers, the window and its bars come back as they were left, and the help opens beside the window.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "gui/app/UiText.h"
#include "gui/widgets/HelpWindow.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// Every file of the folder with its bytes.
Files files(const std::string& folder) {
    Files all;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) all[entry.path().filename().string()] = readbytes(entry.path().string());
    return all;
}

int variantfiles(const std::string& prefix) {
    int count = 0;
    for (int v = 0; v < stylevariants; ++v)
        count += fs::exists(prefix + variantcode(indexvariation(v), indexchordvariation(v)) + ".mid");
    return count;
}

// While it lives, looks every few milliseconds at the program's windows: message boxes are recorded
// and closed (a test would hang on one otherwise), and `onpoll` sees each round.
class Watcher {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString text;
    };
    explicit Watcher(std::function<void()> onpoll = {}) : onpoll_(std::move(onpoll)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    std::vector<Box> boxes;

private:
    void poll() {
        if (onpoll_) onpoll_();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            boxes.push_back({box->icon(), box->text()});
            box->reject();
        }
    }
    std::function<void()> onpoll_;
    QTimer timer_;
};

QProgressDialog* lockwait() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == "lockwait" && widget->isVisible()) return qobject_cast<QProgressDialog*>(widget);
    return nullptr;
}

}  // namespace

class JobsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aCancelledWaitForAnotherProgramChangesNothing();
    void theViewFollowsASlotCheckedWithoutAClick();
    void failuresShowTheWarningSign();
    void theStatusPaneShowsTheNewestTextWithinItsInterval();
    void theTitleNamesTheFileForScreenReaders();
    void windowAndBarsAreKeptBetweenRuns();
    void helpOpensBesideTheWindowInsideTheScreen();

private:
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // The main window with the real host and dialogs, the demo style copied and opened.
    void openframe();

    std::string folder_;
    std::unique_ptr<CVelmoraApp> app_;
    std::unique_ptr<CMainFrame> frame_;
};

void JobsTest::init() {
    Texts::choose("de");
    folder_ = scratchfolder(std::string("jobs_") + QTest::currentTestFunction());
    app_ = scratchapp(folder_);
}

void JobsTest::cleanup() {
    HelpWindow::closewindow();
    frame_.reset();
    app_.reset();
}

void JobsTest::openframe() {
    fs::copy_file(resourcefile("demo.sty"), path("demo.sty"), fs::copy_options::overwrite_existing);
    frame_ = std::make_unique<CMainFrame>(*app_);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    QVERIFY(frame_->document().OnOpenDocument(path("demo.sty")));
}

void JobsTest::aCancelledWaitForAnotherProgramChangesNothing() {
    openframe();
    CVelmoraView& view = frame_->view();
    {
        Watcher watcher;
        view.tomidibutton(0)->click();
        QVERIFY(watcher.boxes.empty());
    }
    QCOMPARE(variantfiles(path("sty1_")), stylevariants);
    const Files before = files(folder_);

    QProcess holder;
    holder.start(LOCKHOLDER, {qtext(path("demo.sty"))});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
    const Files locked = files(folder_);

    QString label;
    bool commandswait = false;
    bool ticked = false;
    Watcher watcher([&] {
        ticked = true;
        QProgressDialog* dialog = lockwait();
        if (dialog == nullptr || !label.isEmpty()) return;
        label = dialog->labelText();
        commandswait = !frame_->action(FileNew)->isEnabled() && !frame_->action(FileOpen)->isEnabled() &&
                       !view.tostylebutton(0)->isEnabled() && !view.stylebutton(0)->isEnabled();
        dialog->findChild<QPushButton*>()->click();
    });
    // Returns when the job has ended; the watcher's timer runs meanwhile, so the window answers.
    view.tostylebutton(0)->click();
    QVERIFY(ticked);
    QCOMPARE(label, QString("Ein anderes Programm arbeitet an demo.sty …"));
    QVERIFY(commandswait);
    QVERIFY(lockwait() == nullptr);
    QVERIFY(watcher.boxes.empty());
    QCOMPARE(frame_->statustext(), QString("Abgebrochen: nichts wurde geändert"));
    QVERIFY(files(folder_) == locked);
    QVERIFY(frame_->action(FileNew)->isEnabled());
    QVERIFY(view.tostylebutton(0)->isEnabled());

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(files(folder_) == before);
}

void JobsTest::theViewFollowsASlotCheckedWithoutAClick() {
    RecordingHost host;
    AnsweringDialogs dialogs;
    fs::copy_file(resourcefile("demo.sty"), path("demo.sty"));
    // The empty slots give their 36 empty variant files, which tells which slot was converted.
    app_->setgenerateempty(true);
    CVelmoraDoc document(*app_, host, dialogs);
    CVelmoraView view(document, *app_);
    view.resize(800, 600);
    view.show();
    QVERIFY(document.OnOpenDocument(path("demo.sty")));

    struct Way {
        const char* name;
        int slot;
        std::function<void(QRadioButton*)> check;
    };
    const Way ways[] = {
        {"setChecked", 1, [](QRadioButton* radio) { radio->setChecked(true); }},
        {"the accessibility toggle", 2,
         [](QRadioButton* radio) {
             QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(radio);
             QVERIFY(accessible != nullptr && accessible->actionInterface() != nullptr);
             accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
    };
    for (const Way& way : ways) {
        way.check(view.radiobutton(way.slot));
        QVERIFY2(view.radiobutton(way.slot)->isChecked(), way.name);
        QVERIFY2(document.m_nCurStyle == way.slot, way.name);
        for (int n = 0; n < styleslots; ++n) QVERIFY2(view.tomidibutton(n)->isVisible() == (n == way.slot), way.name);
        view.tomidibutton(way.slot)->click();
        const std::string prefix = path("sty" + std::to_string(way.slot + 1) + "_");
        QVERIFY2(variantfiles(prefix) == stylevariants, way.name);
    }
    // Slot 1 was never converted.
    QCOMPARE(variantfiles(path("sty1_")), 0);
}

void JobsTest::failuresShowTheWarningSign() {
    openframe();
    // A style file that may not be written: emptying the slot fails (message 57662).
    makereadonly(path("demo.sty"));
    Watcher watcher;
    frame_->action(EditInitializeStyle)->trigger();
    writesallowed();
    QCOMPARE(watcher.boxes.size(), size_t(1));
    QVERIFY(watcher.boxes[0].text.startsWith(qtext(Texts::text(57662))));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Warning);
    // A note is information still.
    frame_->host().showmessage("note");
    QTRY_COMPARE(watcher.boxes.size(), size_t(2));
    QCOMPARE(watcher.boxes[1].icon, QMessageBox::Information);
}

void JobsTest::theStatusPaneShowsTheNewestTextWithinItsInterval() {
    openframe();
    auto* pane = frame_->findChild<QLabel*>("statuspane");
    QVERIFY(pane != nullptr);
    QTest::qWait(CMainFrame::statusinterval + 10);
    QElapsedTimer since;
    since.start();
    frame_->SetStatusText("first");
    QCOMPARE(pane->text(), QString("first"));
    // Within the interval: kept for its end, and the newest one wins.
    for (int n = 0; n < 20; ++n) frame_->SetStatusText(QString("text %1").arg(n));
    QCOMPARE(frame_->statustext(), QString("text 19"));
    // (A machine that stalled for the whole interval meanwhile may show the newest one already.)
    if (since.elapsed() < CMainFrame::statusinterval) QCOMPARE(pane->text(), QString("first"));
    QTRY_COMPARE(pane->text(), QString("text 19"));
    QCOMPARE(pane->accessibleName(), QString("text 19"));
}

void JobsTest::theTitleNamesTheFileForScreenReaders() {
    openframe();
    QCOMPARE(frame_->windowTitle(), QString("velmora - demo.sty"));
    QCOMPARE(frame_->accessibleName(), frame_->windowTitle());
}

void JobsTest::windowAndBarsAreKeptBetweenRuns() {
    openframe();
    frame_->resize(900, 700);
    frame_->action(ViewToolBar)->trigger();    // the toolbar off
    frame_->action(ViewStatusBar)->trigger();  // the status bar off
    QVERIFY(frame_->toolbar()->isHidden() && frame_->statusBar()->isHidden());
    QVERIFY(frame_->close());
    frame_.reset();

    {
        std::unique_ptr<CVelmoraApp> app = scratchapp(folder_);
        CMainFrame again(*app);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.size(), QSize(900, 700));
        QVERIFY(again.toolbar()->isHidden());
        QVERIFY(again.statusBar()->isHidden());
        again.updatecommands();
        QVERIFY(!again.action(ViewToolBar)->isChecked() && !again.action(ViewStatusBar)->isChecked());
        // Both back on, and so they come next time.
        again.action(ViewToolBar)->trigger();
        again.action(ViewStatusBar)->trigger();
        QVERIFY(again.close());
    }
    std::unique_ptr<CVelmoraApp> app = scratchapp(folder_);
    CMainFrame third(*app);
    third.show();
    QVERIFY(!third.toolbar()->isHidden() && !third.statusBar()->isHidden());
}

void JobsTest::helpOpensBesideTheWindowInsideTheScreen() {
    // The screen of 1280 × 1024 with a panel at its top; the help is 720 × 600.
    const QRect area(0, 30, 1280, 994);
    const QSize help(720, 600);
    struct Case {
        const char* name;
        QRect main;
        QRect wanted;
    };
    const Case cases[] = {
        {"room on the right", QRect(0, 30, 540, 700), QRect(540, 30, 720, 600)},
        {"room on the left only", QRect(740, 100, 540, 700), QRect(20, 100, 720, 600)},
        {"no room either side: at the right edge", QRect(100, 200, 900, 700), QRect(560, 200, 720, 600)},
        {"a main window low on the screen", QRect(0, 900, 300, 120), QRect(300, 424, 720, 600)},
        {"a main window above the area", QRect(0, 0, 300, 400), QRect(300, 30, 720, 600)},
    };
    for (const Case& c : cases) QVERIFY2(HelpWindow::placement(help, c.main, area) == c.wanted, c.name);
    // Larger than the screen: as large as the area.
    QCOMPARE(HelpWindow::placement(QSize(2000, 1500), QRect(0, 30, 540, 700), area), area);

    openframe();
    frame_->move(0, 0);
    frame_->action(CMainFrame::helpcommand)->trigger();
    HelpWindow* window = HelpWindow::window();
    QVERIFY(window != nullptr);
    const QRect available = frame_->screen()->availableGeometry();
    QVERIFY(available.contains(window->frameGeometry()));
    QVERIFY(!window->frameGeometry().intersects(frame_->frameGeometry()) ||
            window->frameGeometry().right() == available.right());
}

QTEST_MAIN(JobsTest)
#include "test_jobs.moc"
