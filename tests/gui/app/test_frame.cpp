// The main window in both languages: its menus, keys, toolbar and title; the undo rule; files dropped
// on it; the help keys; the dialogs of the frame; and a name for every widget a screen reader meets.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "base/ProgramVersion.h"
#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/FileFilter.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/CAboutDlg.h"
#include "gui/dialogs/CInformationDlg.h"
#include "gui/dialogs/CInitStyleDlg.h"
#include "gui/dialogs/CKeyboardDlg.h"
#include "gui/dialogs/CTempoDlg.h"
#include "gui/widgets/HelpWindow.h"
#include "support/GuiSupport.h"
#include "text/Texts.h"

namespace fs = std::filesystem;

namespace {

// A menu as text: its title, then each entry ("-" for a separator, "> " before a submenu's title).
QStringList menutexts(const QMenu* menu) {
    // The title takes index 0, so the entries count from 1; the check of the recent files further
    // down relies on this.
    QStringList texts{menu->title()};
    for (const QAction* action : menu->actions()) {
        // The kind is asked before the visibility: separators and submenus are listed even when
        // hidden, while a plain entry that is hidden is left out.
        if (action->isSeparator())
            texts << "-";
        else if (action->menu() != nullptr)
            texts << "> " + action->text();
        else if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

// Every widget a user can meet has a name; Qt's own helpers inside composite widgets aside.
void expectnames(QWidget* window) {
    // findChildren() goes down through all levels but does not return the window itself, so that
    // is added in front.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (widget->objectName().startsWith("qt_") || qobject_cast<QScrollBar*>(widget) != nullptr) continue;
        // The menu bar's own overflow menu has no name of ours; every menu of the program has.
        if (qobject_cast<QMenu*>(widget) != nullptr && widget->objectName().isEmpty()) continue;
        // Only these kinds need a name: what can be operated, read or reached as a window. Plain
        // containers used for layout are passed over, as a missing name there says nothing.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget) ||
                             qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QMenu*>(widget) ||
                             qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget) ||
                             qobject_cast<QStatusBar*>(widget) || widget->isWindow();
        if (!control) continue;
        // Asking through the accessibility interface gives the name a screen reader gets,
        // including one that Qt derives from the widget's own text. The interface belongs to Qt's
        // cache and is not deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        // The check returns at the first widget without a name, so the message says which one it
        // is: window, class, object name and parent.
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                 qPrintable(window->objectName() + ": " + widget->metaObject()->className() + " " +
                            widget->objectName() + " in " +
                            (widget->parentWidget() ? widget->parentWidget()->metaObject()->className() : "")));
    }
}

}  // namespace

// Each test drives a complete main window whose host and dialogs are replaced by recording ones.
// init() builds a German frame; a test that needs the other language calls makeframe() again.
// Commands are triggered through the frame's actions, as menus and keys would do it, and the
// results are read from the widgets, from host_ and dialogs_, and from the files in the scratch
// folder.
class FrameTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void germanMenus();
    void englishMenus();
    void noTextIsMissingInEitherSet();
    void promptsAndTooltips();
    void keys();
    void toolbarOrder();
    void titleMinimumSizeAndStatusPane();
    void undoIsEnabledWhileTheBackupExists();
    void aDroppedFileIsOpened();
    void helpKeysOpenTheTopic();
    void helpInADialogIsItsTopicAndCanBeRead();
    void keyboardDialogShowsTheAvailability();
    void tempoDialog();
    void informationDialog();
    void aboutAndInitStyleDialogs();
    void fileFilters();
    void everyWidgetHasAnAccessibleName();

private:
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    void makeframe(const char* language);

    std::string folder_;
    std::unique_ptr<CVelmoraApp> app_;
    RecordingHost host_;
    AnsweringDialogs dialogs_;
    // Declared last so that it is destroyed first: the frame is built on the application, the host
    // and the dialogs above it, and they must still exist while it goes.
    std::unique_ptr<CMainFrame> frame_;
};

void FrameTest::init() {
    // The folder carries the name of the running test function, which keeps the files of the tests
    // apart.
    folder_ = scratchfolder(std::string("frame_") + QTest::currentTestFunction());
    // The recorders are emptied by assignment, so their addresses stay the same. The frame is
    // given these addresses in makeframe().
    host_ = RecordingHost();
    dialogs_ = AnsweringDialogs();
    fs::copy_file(resourcefile("demo.sty"), path("demo.sty"));
    makeframe("de");
}

void FrameTest::cleanup() {
    // The help window is reached through static functions and not through the frame, so it is
    // closed on its own, before the frame and the application go.
    HelpWindow::closewindow();
    frame_.reset();
    app_.reset();
}

// Can be called again within a test to change the language. The old frame goes before the
// application it uses, and the language is chosen before either is built anew. host_ and dialogs_
// are left alone, so what they recorded before is still there.
void FrameTest::makeframe(const char* language) {
    frame_.reset();
    app_.reset();
    Texts::choose(language);
    app_ = scratchapp(folder_);
    HelpWindow::setfile(app_->helpfile());
    frame_ = std::make_unique<CMainFrame>(*app_, &host_, &dialogs_);
    QVERIFY(frame_->startup(""));
}

void FrameTest::germanMenus() {
    const QList<QAction*> menus = frame_->menuBar()->actions();
    QCOMPARE(menus.size(), 4);
    // The menu never pops up in the test, so its signal is sent by hand. The list of recent files
    // is brought up to date at that moment and would otherwise be checked in an old state.
    frame_->findChild<QMenu*>("filemenu")->aboutToShow();
    QCOMPARE(menutexts(menus[0]->menu()),
             (QStringList{"&Datei", "&Neuer Style\tCtrl+N", "&Öffne Style...\tCtrl+O",
                          "Speichere Style &unter...\tCtrl+U", "-", "Letzte Datei", "-", "B&eenden"}));
    QVERIFY(!frame_->findChild<QAction*>("recentplaceholder")->isEnabled());
    QCOMPARE(menutexts(menus[1]->menu()),
             (QStringList{"&Bearbeiten", "&Zurücknehmen\tCtrl+Z", "Style &initialisieren"}));
    QCOMPARE(menutexts(menus[2]->menu()),
             (QStringList{"&Optionen", "> MIDI Dateien optimieren für &Keyboard",
                          "Erzeuge &leere Varianten (zum Bearbeiten)", "&Automatisches Notenretrigger",
                          "Wähle &Initialisierungsstyle ...", "Wähle MIDI &Player ...", "Wähle MIDI &Sequenzer ...",
                          "&Arranger ...", "-", "Statusleiste", "&Befehlsleiste", "Stilbiblio&thek"}));
    // Texts are compared to the letter, including the blank at the end of the i3 entry.
    QCOMPARE(menutexts(frame_->keyboardmenu()),
             (QStringList{"MIDI Dateien optimieren für &Keyboard", "KORG i1", "KORG i2", "KORG i3 ", "KORG i4s",
                          "KORG i5", "KORG i5M", "KORG IX300", "KORG i30", "KORG is40", "KORG is50", "-",
                          "General MIDI (GM)", "Yamaha XG", "-", "andere Geräte ..."}));
    QCOMPARE(menutexts(menus[3]->menu()),
             (QStringList{"&Hilfe", "Hilfe &Inhalt", "&Hilfethemen", "-", "&Über Velmora..."}));

    // With files opened, the recent list takes the placeholder's place.
    QVERIFY(frame_->openfile(path("demo.sty")));
    frame_->findChild<QMenu*>("filemenu")->aboutToShow();
    // Index 5 is the place of the recent files: title 0, three commands 1 to 3, separator 4. One
    // file was opened, so one numbered entry stands where the placeholder was.
    QCOMPARE(menutexts(menus[0]->menu())[5], QString::fromStdString("&1 " + path("demo.sty")));
    QCOMPARE(frame_->recentactions().size(), size_t(1));
}

void FrameTest::englishMenus() {
    makeframe("en");
    const QList<QAction*> menus = frame_->menuBar()->actions();
    frame_->findChild<QMenu*>("filemenu")->aboutToShow();
    // Unlike the German entry, the English one for saving under another name shows no key.
    QCOMPARE(menutexts(menus[0]->menu()), (QStringList{"&File", "&New Style\tCtrl+N", "&Open Style...\tCtrl+O",
                                                       "Save Style &As...", "-", "Recent File", "-", "E&xit"}));
    QCOMPARE(menutexts(menus[1]->menu()), (QStringList{"&Edit", "&Undo\tCtrl+Z", "&Clear style"}));
    QCOMPARE(menutexts(menus[2]->menu()),
             (QStringList{"&Options", "> MIDI files for &keyboard", "Generate &empty tracks", "&Auto Note Retrigger",
                          "Choose &Initialization style ...", "Choose MIDI &Player ...", "Choose MIDI &Sequencer ...",
                          "&Arranger ...", "-", "Status Bar", "&Toolbar", "Style &library"}));
    QCOMPARE(menutexts(frame_->keyboardmenu()).last(), QString("other devices ..."));
    QCOMPARE(menutexts(menus[3]->menu()),
             (QStringList{"&Help", "Help &Content", "&Help Topics", "-", "&About Velmora..."}));
    QCOMPARE(frame_->windowTitle(), QString("velmora - Untitled"));
}

void FrameTest::noTextIsMissingInEitherSet() {
    for (const char* language : {"de", "en"}) {
        makeframe(language);
        // The windows are built after makeframe() so that they take their texts in the language of
        // this round.
        CKeyboardDlg keyboard("i3", nullptr);
        CInitStyleDlg initstyle("", nullptr);
        CAboutDlg about(nullptr);
        CTempoDlg tempo(nullptr);
        CInformationDlg information(nullptr);
        HelpWindow* help = HelpWindow::showtopic("");
        QList<QObject*> objects;
        // The list's type is spelled out because the pointers are of different classes, and a
        // plain braced list has no common type to deduce.
        for (QWidget* window :
             std::initializer_list<QWidget*>{frame_.get(), &keyboard, &initstyle, &about, &tempo, &information, help}) {
            objects << window;
            for (QObject* child : window->findChildren<QObject*>()) objects << child;
        }
        // A text neither set has shows as "#" and its number or key.
        for (QObject* object : objects) {
            // One object can add texts through several of these casts; a push button, for
            // instance, gives those of a widget and its own caption. Empty texts are collected too
            // and pass.
            QStringList texts;
            if (auto* action = qobject_cast<QAction*>(object))
                texts << action->text() << action->statusTip() << action->toolTip() << action->whatsThis();
            if (auto* widget = qobject_cast<QWidget*>(object))
                texts << widget->windowTitle() << widget->accessibleName() << widget->whatsThis() << widget->toolTip();
            if (auto* label = qobject_cast<QLabel*>(object)) texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(object)) texts << button->text();
            if (auto* menu = qobject_cast<QMenu*>(object)) texts << menu->title();
            // A text that ends in something like #57600 fails. A text with a blank in it is taken
            // for a real sentence and passes, even if it ends the same way.
            for (const QString& text : texts)
                QVERIFY2(!QRegularExpression("#[a-z0-9]+(\\.[a-z0-9]+)*$").match(text).hasMatch() || text.contains(' '),
                         qPrintable(QString(language) + ": " + object->objectName() + " shows " + text));
        }
        help->close();
    }
}

void FrameTest::promptsAndTooltips() {
    QCOMPARE(frame_->action(FileNew)->statusTip(), QString("Erzeugung eines neuen leeren Styles"));
    QCOMPARE(frame_->action(FileNew)->toolTip(), QString("Neu"));
    QCOMPARE(frame_->action(FileExit)->statusTip(),
             QString("Anwendung beenden;Dokumente werden automatisch gespeichert."));
    QCOMPARE(
        frame_->action(KeyboardGm)->statusTip(),
        QString("General MIDI, die Lautstärke der PERC Spur sollte auf 0 gesetzt werden in den Style Eigenschaften"));
    QCOMPARE(frame_->action(KeyboardOther)->statusTip(),
             QString("eine Datei namens korgXXX.p sollte exisitieren, die Ihr Keyboard beschreibt (Programme, Bänke, "
                     "MIDI Adressen)"));
    // Entries without a prompt show none.
    QCOMPARE(frame_->action(KeyboardI1)->statusTip(), QString());
    QCOMPARE(frame_->action(HelpContext)->toolTip(), QString("Direkthilfe"));
    // The old frame is destroyed with its actions, so a pointer to one of them must not be used
    // past this line. Each check therefore asks action() again.
    makeframe("en");
    QCOMPARE(frame_->action(FileSaveAs)->statusTip(), QString("Save style to a new location or name"));
    QCOMPARE(frame_->action(FileSaveAs)->toolTip(), QString("Save As"));
    QCOMPARE(frame_->action(KeyboardGm)->toolTip(), QString("GM"));
}

void FrameTest::keys() {
    // Returns all keys of a command, so a key too many fails as well as a missing one. The order
    // counts too: for the command with two keys Ctrl+Z has to come first, the one that Qt shows in
    // menus.
    auto keysof = [this](int command) { return frame_->action(command)->shortcuts(); };
    QCOMPARE(keysof(57600), QList<QKeySequence>{QKeySequence("Ctrl+N")});
    QCOMPARE(keysof(57601), QList<QKeySequence>{QKeySequence("Ctrl+O")});
    QCOMPARE(keysof(57604), QList<QKeySequence>{QKeySequence("Ctrl+U")});
    QCOMPARE(keysof(57603), QList<QKeySequence>{QKeySequence("Ctrl+S")});
    QCOMPARE(keysof(57643), (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
    QCOMPARE(keysof(57669), QList<QKeySequence>{QKeySequence("Shift+F1")});
    QCOMPARE(keysof(57670), QList<QKeySequence>{QKeySequence("F1")});
    // Keys without a command are not taken.
    const QKeySequence free[] = {QKeySequence("Ctrl+P"), QKeySequence("Ctrl+X"),       QKeySequence("Ctrl+C"),
                                 QKeySequence("Ctrl+V"), QKeySequence("Shift+Delete"), QKeySequence("F6")};
    // Every action in the frame is searched, not only those in the menus, since a shortcut also
    // takes its key when no menu shows it.
    for (QAction* action : frame_->findChildren<QAction*>())
        for (const QKeySequence& key : free)
            QVERIFY2(!action->shortcuts().contains(key), qPrintable(action->objectName()));
    // Ctrl+S on a loaded style file writes nothing and asks nothing.
    QVERIFY(frame_->openfile(path("demo.sty")));
    frame_->action(FileSave)->trigger();
    QVERIFY(dialogs_.opened.empty());
    QVERIFY(!fs::exists(path("demo.bak")));
}

void FrameTest::toolbarOrder() {
    QStringList order;
    // The buttons are told apart by their object names, cmd and the command's number, which do not
    // change with the language.
    for (const QAction* action : frame_->toolbar()->actions())
        order << (action->isSeparator() ? QString("-") : action->objectName());
    QCOMPARE(order, (QStringList{"cmd57600", "cmd57601", "cmd57604", "-", "cmd32790", "cmd57669", "cmd57664"}));
    for (const QAction* action : frame_->toolbar()->actions())
        if (!action->isSeparator()) QVERIFY(!action->icon().isNull());
    frame_->action(HelpAbout)->trigger();
    QCOMPARE(dialogs_.opened, std::vector<std::string>{"about"});
    // Both bars can be hidden and shown.
    frame_->show();
    frame_->action(ViewToolBar)->trigger();
    QVERIFY(frame_->toolbar()->isHidden());
    frame_->action(ViewStatusBar)->trigger();
    QVERIFY(frame_->statusBar()->isHidden());
    // Brings the check marks in line with the bars before they are read.
    frame_->updatecommands();
    QVERIFY(!frame_->action(ViewToolBar)->isChecked() && !frame_->action(ViewStatusBar)->isChecked());
}

void FrameTest::titleMinimumSizeAndStatusPane() {
    QCOMPARE(frame_->windowTitle(), QString("velmora - Unbenannt"));
    QVERIFY(frame_->openfile(path("demo.sty")));
    QCOMPARE(frame_->windowTitle(), QString("velmora - demo.sty"));
    QCOMPARE(frame_->minimumSize(), QSize(640, 480));
    // Asks for less than the minimum on both sides; the window has to stop at 640 by 480.
    frame_->resize(300, 200);
    QVERIFY(frame_->width() >= 640 && frame_->height() >= 480);
    QCOMPARE(frame_->statustext(), QString("Drücken Sie F1, um Hilfe zu erhalten."));
    // The number picks the text from the chosen set; this one is the message that a successful
    // conversion to a style ends with.
    frame_->SetStatusText(57673);
    QCOMPARE(frame_->statustext(), QString("Style wurde erfolgreich modifiziert"));
}

void FrameTest::undoIsEnabledWhileTheBackupExists() {
    // The pointer stays good for the whole test because the frame is not rebuilt. The command's
    // state is read right after each step without opening the menu, so each operation has to
    // refresh it itself.
    QAction* undo = frame_->action(EditUndo);
    QVERIFY(!undo->isEnabled());
    QVERIFY(frame_->openfile(path("demo.sty")));
    // Opening a style makes no backup, so there is nothing to take back yet.
    QVERIFY(!undo->isEnabled());
    frame_->action(EditInitializeStyle)->trigger();
    QVERIFY(fs::exists(path("demo.bak")));
    QVERIFY(undo->isEnabled());
    host_.answers = {DocumentHost::Answer::yes};
    undo->trigger();
    QCOMPARE(host_.questions.size(), size_t(1));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(readbytes(path("demo.sty")), readbytes(resourcefile("demo.sty")));
}

void FrameTest::aDroppedFileIsOpened() {
    // The events only point to this data, so it has to live until both have been delivered.
    // sendEvent() returns after the event was handled and does not take it over.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path("demo.sty")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &enter);
    // In a real drag Qt delivers the drop only if entering was accepted. The drop below is sent
    // directly and would arrive either way, so the acceptance needs a check of its own.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame_.get(), &drop);
    QCOMPARE(frame_->document().pathname(), path("demo.sty"));
    QCOMPARE(frame_->document().m_strStyleName[0], std::string("Pop Groove"));
}

void FrameTest::helpKeysOpenTheTopic() {
    frame_->show();
    // The key press is sent once the window is really on the screen, as it would be for a user.
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    QTest::keyClick(frame_.get(), Qt::Key_F1);
    HelpWindow* help = HelpWindow::window();
    QVERIFY(help != nullptr);
    QCOMPARE(help->browser()->source().fileName(), QString("velmodeu.html"));
    QCOMPARE(help->browser()->source().fragment(), QString("mainwindow"));
    QVERIFY(help->browser()->toPlainText().contains("Hauptfenster"));
    help->close();
    frame_->action(HelpTopics)->trigger();
    // The window is asked for again, because the pointer from before the close may no longer be
    // valid. The command names no topic, so the address has no fragment.
    QCOMPARE(HelpWindow::window()->browser()->source().fragment(), QString());
    // Each dialog has a topic of its own in the help file.
    const std::string text = readbytes(app_->helpfile());
    // The anchors are searched for as plain text. The closing quotation mark belongs to the
    // search, so a longer name that only begins with the topic does not count.
    for (const char* topic :
         {"mainwindow", "dlg100",   "dlg140",   "dlg141",   "dlg149",   "dlg150",    "cmd57600", "cmd57601",
          "cmd57604",   "cmd57616", "cmd57665", "cmd57643", "cmd32776", "keyboards", "cmd32778", "cmd32773",
          "cmd32791",   "cmd32777", "cmd59393", "cmd59392", "cmd32790", "cmd57667",  "cmd57664", "menus"})
        QVERIFY2(text.find(std::string("name=\"") + topic + "\"") != std::string::npos, topic);
    const std::string english = readbytes(resourcefile("velmora.html"));
    // For the English file a few topics stand for the rest; the complete list is checked in the
    // German one.
    for (const char* topic : {"mainwindow", "dlg141", "cmd57600", "keyboards", "menus"})
        QVERIFY2(english.find(std::string("name=\"") + topic + "\"") != std::string::npos, topic);
}

void FrameTest::helpInADialogIsItsTopicAndCanBeRead() {
    CTempoDlg dialog(frame_.get());
    QString topic;
    QWidget* owner = nullptr;
    // exec() does not return until the dialog is closed, so the key press is queued beforehand and
    // runs inside the dialog's own event loop. With the dialog as context the call is dropped if
    // the dialog is gone.
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_F1);
        if (HelpWindow* help = HelpWindow::window()) {
            // Topic and owner are copied out here, while the help window is open, and compared
            // once exec() has returned. The owner is then only compared as an address.
            topic = help->browser()->source().fragment();
            owner = help->parentWidget();
        }
        // Ends exec(); without it the test would wait in the dialog.
        dialog.reject();
    });
    dialog.exec();
    QCOMPARE(topic, QString("dlg149"));
    // Owned by the dialog, the help is not blocked by it.
    QCOMPARE(owner, static_cast<QWidget*>(&dialog));
}

void FrameTest::keyboardDialogShowsTheAvailability() {
    CKeyboardDlg dialog("i3", nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Keyboard wählen"));
    QCOMPARE(dialog.path(), QString::fromStdString(resourcefile("krgi3.p")));
    QCOMPARE(dialog.availability(), QString("verfügbar"));
    // Typing alone is enough: path and availability follow the name at once. The path is given
    // even if there is no such file, so the user can see which one is wanted.
    dialog.nameedit()->setText("i9");
    QCOMPARE(dialog.path(), QString::fromStdString(resourcefile("krgi9.p")));
    QCOMPARE(dialog.availability(), QString("nicht verfügbar"));
    // A name that would reach outside the resource folder names no file.
    dialog.nameedit()->setText("../krgi3");
    QCOMPARE(dialog.path(), QString());
    QCOMPARE(dialog.availability(), QString("nicht verfügbar"));
    dialog.nameedit()->setText("xg");
    QCOMPARE(dialog.availability(), QString("verfügbar"));
    QCOMPARE(dialog.name(), std::string("xg"));
    QVERIFY(dialog.findChild<QLabel*>("known")->text().contains("i30"));
    makeframe("en");
    CKeyboardDlg english("i9", nullptr);
    QCOMPARE(english.windowTitle(), QString("Choose Keyboard"));
    QCOMPARE(english.availability(), QString("not available"));
}

void FrameTest::tempoDialog() {
    CTempoDlg dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Tempo ändern"));
    // From 40 to 240 with both ends makes 201 entries, so the index is the tempo less 40. Numbers
    // are filled up to three places, which gives the blank before 40 and 99. The preset index 80
    // stands for 120.
    QCOMPARE(dialog.list()->count(), 201);
    QCOMPARE(dialog.list()->itemText(0), QString(" 40"));
    QCOMPARE(dialog.list()->itemText(59), QString(" 99"));
    QCOMPARE(dialog.list()->itemText(200), QString("240"));
    QCOMPARE(dialog.m_nTempoIndex, 80);
    // Each pair is the tempo given and the tempo expected. Values outside the range go to the
    // nearest end: 30 selects index 0 and 250 selects index 200, while 104 lands on 64.
    const int cases[][2] = {{30, 40}, {250, 240}, {120, 120}, {104, 104}};
    for (const auto& c : cases) {
        dialog.settempo(c[0]);
        QCOMPARE(dialog.list()->currentIndex(), c[1] - 40);
    }
    dialog.settempo(120);
    QCOMPARE(dialog.m_nTempoIndex, 80);
    // Index 10 is the tempo 50. It is read after accept(), as a caller would do it.
    dialog.list()->setCurrentIndex(10);
    dialog.accept();
    QCOMPARE(dialog.tempo(), 50);
    makeframe("en");
    CTempoDlg english(nullptr);
    QCOMPARE(english.windowTitle(), QString("Change Tempo"));
}

void FrameTest::informationDialog() {
    CInformationDlg dialog(nullptr);
    // The texts are plain fields that have to be filled before show(). Without a title of its own
    // the dialog shows the general one.
    dialog.headingtext = Texts::text(57713);
    dialog.bodytext = "line 1\nline 2";
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Information"));
    QCOMPARE(dialog.heading()->text(), QString("Prüfe MIDI Dateien auf Tauglichkeit zur Stylekonvertierung"));
    QCOMPARE(dialog.text()->toPlainText(), QString("line 1\nline 2"));
    QVERIFY(dialog.text()->isReadOnly());
    QVERIFY(dialog.cancelbutton() == nullptr);
    // A window that is already visible takes no notice of another show(), so it is hidden first;
    // the new title appears when it is shown again.
    dialog.hide();
    dialog.titletext = "Bericht";
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Bericht"));
}

void FrameTest::aboutAndInitStyleDialogs() {
    CAboutDlg about(nullptr);
    QCOMPARE(about.windowTitle(), QString("Über Velmora"));
    // The version the build sets, in the box's own format.
    QCOMPARE(about.versionlabel()->text(), QString("Velmora Version ") + programversion);
    QVERIFY(about.licencelabel()->text().contains("GPL-3.0-or-later"));
    CInitStyleDlg initstyle("/music/init.sty", nullptr);
    QCOMPARE(initstyle.windowTitle(), QString("Initialisierungsstyle auswählen"));
    QCOMPARE(initstyle.path(), std::string("/music/init.sty"));
    // The field takes any text as it is; the dialog does not check whether it names a style.
    initstyle.pathedit()->setText("anything at all");
    QCOMPARE(initstyle.path(), std::string("anything at all"));
    QCOMPARE(initstyle.browsebutton()->text(), QString("&Durchsuchen"));
    makeframe("en");
    CAboutDlg english(nullptr);
    QCOMPARE(english.windowTitle(), QString("About Velmora"));
    QCOMPARE(CInitStyleDlg("", nullptr).windowTitle(), QString("Choose Initialization Style"));
}

void FrameTest::fileFilters() {
    QCOMPARE(qtfilter("KORG i3 Style Dateien (*.sty)|*.sty"), QString("KORG i3 Style Dateien (*.sty)"));
    // Pairs of description and pattern, divided by bars, become entries divided by two semicolons.
    // A pattern that already stands in the description is not repeated. The pattern for all files
    // becomes a single asterisk, since on Unix *.* would match only names with a dot.
    QCOMPARE(qtfilter("Programme (*.exe)|*.exe|Alle Dateien (*.*)|*.*||"),
             QString("Programme (*.exe);;Alle Dateien (*)"));
    // The description names no pattern here, so the patterns are added in parentheses, with a
    // blank in place of the semicolon.
    QCOMPARE(qtfilter("Text|*.txt;*.text||"), QString("Text (*.txt *.text)"));
    // The tab and the key after it are cut off and the mark of the access key is removed, while
    // the three dots stay.
    QCOMPARE(plaintext("&Öffne Style...\tCtrl+O"), QString("Öffne Style..."));
    // A doubled ampersand stands for a real one and must survive as a single character.
    QCOMPARE(plaintext("&Programme && Mix"), QString("Programme & Mix"));
}

void FrameTest::everyWidgetHasAnAccessibleName() {
    for (const char* language : {"de", "en"}) {
        makeframe(language);
        // A style is opened so that the widgets are checked as they are in use, with contents.
        QVERIFY(frame_->openfile(path("demo.sty")));
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        expectnames(frame_.get());
        CKeyboardDlg keyboard("i3", nullptr);
        CInitStyleDlg initstyle("", nullptr);
        CAboutDlg about(nullptr);
        CTempoDlg tempo(nullptr);
        CInformationDlg information(nullptr);
        // The dialogs are shown before the check, because some set their texts only then, as the
        // title and heading of the information dialog do.
        for (QDialog* dialog : std::initializer_list<QDialog*>{&keyboard, &initstyle, &about, &tempo, &information}) {
            dialog->show();
            expectnames(dialog);
            dialog->hide();
        }
        HelpWindow* help = HelpWindow::showtopic("");
        expectnames(help);
        help->close();
    }
}

QTEST_MAIN(FrameTest)
#include "test_frame.moc"
