/*
 * Builds the main window around one document and passes what the user picks on to the document,
 * the dialogs or the application. Commands are QActions kept by number in actions_, which
 * createmenus() fills and the toolbar and updatecommands() look up later. Changes come back
 * through OnUpdate(), pathchanged() and jobchanged() and through the application's settingschanged
 * callback, and end in new check marks, enabled states or a new title. Recent entries and dropped
 * files share openfile(), while startup() and the Open command go to the document directly.
 */
#include "gui/app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "gui/app/QtDialogFactory.h"
#include "gui/app/QtDocumentHost.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/CArrangerDlg.h"
#include "gui/widgets/CLibraryDock.h"
#include "gui/widgets/HelpWindow.h"
#include "text/TextIds.h"

namespace {

// One row of the keyboard submenu. The name serves twice: a click hands it to SetKeyboard(), and
// updatecommands() asks with it whether the entry gets the check mark.
struct KeyboardEntry {
    int command;
    const char* textkey;
    const char* name;  // the name the entry sets
    int prompt;        // its prompt's number, 0 for none
};

// The submenu in its order; a separator stands before the General MIDI entry.
const KeyboardEntry keyboardentries[] = {
    {KeyboardI1, "menu.keyboard.i1", "i1", 0},          {KeyboardI2, "menu.keyboard.i2", "i2", 0},
    {KeyboardI3, "menu.keyboard.i3", "i3", 0},          {KeyboardI4s, "menu.keyboard.i4s", "i4s", 0},
    {KeyboardI5, "menu.keyboard.i5", "i5", 0},          {KeyboardI5m, "menu.keyboard.i5m", "i5m", 0},
    {KeyboardIx300, "menu.keyboard.ix300", "ix300", 0}, {KeyboardI30, "menu.keyboard.i30", "i30", 0},
    {KeyboardIs40, "menu.keyboard.is40", "is40", 0},    {KeyboardIs50, "menu.keyboard.is50", "is50", 0},
    {KeyboardGm, "menu.keyboard.gm", "gm", KeyboardGm}, {KeyboardXg, "menu.keyboard.xg", "xg", KeyboardXg},
};

// The title's first part: the template string's window title.
QString windowtitle() {
    // The template string has several parts separated by line breaks; "A\nB" gives "A".
    return uitext(TextId::documenttemplate).section('\n', 0, 0);
}

// The desktop theme's icon comes first; the style's standard icon stands in where the theme has
// none of that name.
QIcon themeicon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style) {
    return QIcon::fromTheme(QString::fromLatin1(name), style->standardIcon(fallback));
}

// The digit after the single '&' becomes the entry's mnemonic, and an '&' in the path is doubled
// so that it shows as itself. Entry 3 with "a&b.sty" reads "&3 a&&b.sty"; entry 10 starts with
// "1&0".
QString recenttext(int n, const std::string& path) {
    QString shown = qtext(path);
    shown.replace('&', "&&");
    const QString number = n < 10 ? QString("&%1").arg(n) : QString("%1&%2").arg(n / 10).arg(n % 10);
    return number + " " + shown;
}

}  // namespace

// A null host or factory makes the frame create and own the Qt one. Objects passed in stay the
// caller's and must outlive the frame, since the document works with references to them.
CMainFrame::CMainFrame(CVelmoraApp& app, DocumentHost* host, DialogFactory* dialogs) : app_(app) {
    setObjectName("mainframe");
    if (host == nullptr) {
        ownhost_ = std::make_unique<QtDocumentHost>(*this);
        host = ownhost_.get();
    }
    if (dialogs == nullptr) {
        owndialogs_ = std::make_unique<QtDialogFactory>(app_, this);
        dialogs = owndialogs_.get();
    }
    host_ = host;
    dialogs_ = dialogs;
    // Host and factory must be settled by now, and the view in turn needs the document.
    document_ = std::make_unique<CVelmoraDoc>(app_, *host_, *dialogs_);
    view_ = new CVelmoraView(*document_, app_, this);
    setCentralWidget(view_);

    // The menus come first: the toolbar takes its actions from the map that createmenus() fills.
    createmenus();
    createtoolbar();
    CLibraryDock::attach(app_, *this);
    pane_ = new QLabel(uitext("status.idle"), this);
    pane_->setObjectName("statuspane");
    pane_->setTextFormat(Qt::PlainText);
    pane_->setAccessibleName(pane_->text());
    statusBar()->setObjectName("statusbar");
    statusBar()->setAccessibleName(plaintext(uitext("menu.options.statusbar")));
    statusBar()->addWidget(pane_, 1);
    status_ = pane_->text();
    statustimer_ = new QTimer(this);
    statustimer_->setSingleShot(true);
    connect(statustimer_, &QTimer::timeout, this, &CMainFrame::showstatus);

    setAcceptDrops(true);
    setMinimumSize(minimumwidth, minimumheight);
    resize(820, 680);
    // This waits until the toolbar and the dock exist, because Qt matches a saved layout to them
    // by object name. It also follows resize(), so that 820 by 680 holds only while no geometry
    // has been saved.
    restorewindow();
    document_->addobserver(this);
    // The view's second line names the keyboard.
    app_.settingschanged = [this] {
        view_->OnUpdate();
        updatecommands();
    };
    // Called by hand once, to give the window its first title and fill the recent files.
    pathchanged();
    updatecommands();
}

// The members, the document among them, are destroyed before the QWidget base deletes its
// children. Left to that, the view would outlive the document it refers to.
CMainFrame::~CMainFrame() {
    // The callback captures this frame and must not be called once the frame is gone.
    app_.settingschanged = nullptr;
    document_->removeobserver(this);
    // The view watches the document: it goes first.
    delete view_;
    view_ = nullptr;
}

// Gives null for a number that addcommand() never registered. The toolbar and updatecommands() use
// the result unchecked, so a command they name has to be created in createmenus() first.
QAction* CMainFrame::action(int command) const {
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

// Creates and registers an action but puts it nowhere: the caller adds it to a menu or to the
// window. A null text key gives an action without text. For the prompt, null and empty differ:
// QString() looks up the string with the command's number, while QString("") means no status tip,
// help text or tool tip.
QAction* CMainFrame::addcommand(int command, const char* textkey, const QString& prompt) {
    auto* action = new QAction(textkey != nullptr ? uitext(textkey) : QString(), this);
    action->setObjectName(QString("cmd%1").arg(command));
    action->setProperty("helptopic", QString("cmd%1").arg(command));
    // The prompt is the string of the command's number unless one is given; an empty one shows none.
    const QString full = prompt.isNull() ? uitext(command) : prompt;
    if (!full.isEmpty()) {
        action->setStatusTip(prompttext(full));
        action->setWhatsThis(prompttext(full));
        if (!tooltiptext(full).isEmpty()) action->setToolTip(tooltiptext(full));
    }
    // A number registered twice keeps the later action.
    actions_[command] = action;
    return action;
}

void CMainFrame::createmenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("menubar");
    bar->setAccessibleName(windowtitle());
    // Each top-level menu refreshes the command states just before it opens, and has its key
    // presses pass through eventFilter() for F1.
    auto addmenu = [this, bar](const char* key, const char* name) {
        QMenu* menu = bar->addMenu(uitext(key));
        menu->setObjectName(name);
        menu->setAccessibleName(plaintext(uitext(key)));
        menu->installEventFilter(this);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updatecommands);
        return menu;
    };

    filemenu_ = addmenu("menu.file", "filemenu");
    QAction* newstyle = addcommand(FileNew, "menu.file.new");
    newstyle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newstyle, &QAction::triggered, this, [this] { document_->OnNewDocument(); });
    QAction* open = addcommand(FileOpen, "menu.file.open");
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, [this] { document_->fileopen(); });
    QAction* saveas = addcommand(FileSaveAs, "menu.file.saveas");
    // The menu text shows Ctrl+U, so the key does what it says.
    saveas->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(saveas, &QAction::triggered, this, [this] { document_->saveas(); });
    filemenu_->addActions({newstyle, open, saveas});
    filemenu_->addSeparator();
    recentplaceholder_ = addcommand(recentfirst, "menu.file.recent");
    // Renamed because the first recent entry below gets the name made from the same number.
    recentplaceholder_->setObjectName("recentplaceholder");
    recentplaceholder_->setEnabled(false);
    filemenu_->addAction(recentplaceholder_);
    for (int n = 0; n < CVelmoraApp::recentfilecount; ++n) {
        // The entries are made once, hidden, and kept in recent_ rather than in actions_;
        // refreshrecentfiles() later fills and shows as many as there are files.
        auto* entry = new QAction(this);
        entry->setObjectName(QString("cmd%1").arg(recentfirst + n));
        entry->setProperty("helptopic", QString("cmd%1").arg(recentfirst));
        entry->setStatusTip(prompttext(uitext(FileRecentFirst)));
        entry->setVisible(false);
        // The path is read from the entry at the click and not captured, because the same action
        // stands for another file after the list changes.
        connect(entry, &QAction::triggered, this, [this, entry] { openfile(stdtext(entry->data().toString())); });
        filemenu_->addAction(entry);
        recent_.push_back(entry);
    }
    filemenu_->addSeparator();
    QAction* exit = addcommand(FileExit, "menu.file.exit");
    // Leaving through the menu goes through closeEvent() just like the window's close button.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    filemenu_->addAction(exit);
    connect(filemenu_, &QMenu::aboutToShow, this, &CMainFrame::refreshrecentfiles);

    QMenu* edit = addmenu("menu.edit", "editmenu");
    QAction* undo = addcommand(EditUndo, "menu.edit.undo");
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    connect(undo, &QAction::triggered, this, [this] {
        // The backup may have gone since the state was last looked at.
        if (document_->OnUpdateEditUndo()) document_->OnEditUndo();
    });
    QAction* clear = addcommand(EditInitializeStyle, "menu.edit.clear");
    connect(clear, &QAction::triggered, this, [this] { document_->OnInitializeStyle(); });
    edit->addActions({undo, clear});

    QMenu* options = addmenu("menu.options", "optionsmenu");
    keyboardmenu_ = options->addMenu(uitext("menu.options.keyboard"));
    keyboardmenu_->setObjectName("keyboardmenu");
    keyboardmenu_->setAccessibleName(plaintext(uitext("menu.options.keyboard")));
    keyboardmenu_->menuAction()->setProperty("helptopic", "keyboards");
    keyboardmenu_->installEventFilter(this);
    connect(keyboardmenu_, &QMenu::aboutToShow, this, &CMainFrame::updatecommands);
    for (const KeyboardEntry& entry : keyboardentries) {
        if (entry.command == KeyboardGm) keyboardmenu_->addSeparator();
        // An entry without a prompt number passes an empty string and not a null one, which would
        // make addcommand() look up the command's own string.
        QAction* action =
            addcommand(entry.command, entry.textkey, entry.prompt != 0 ? uitext(entry.prompt) : QString(""));
        action->setCheckable(true);
        action->setProperty("helptopic", "keyboards");
        const std::string name = entry.name;
        connect(action, &QAction::triggered, this, [this, name] { app_.SetKeyboard(name); });
        keyboardmenu_->addAction(action);
        keyboards_.emplace_back(action, name);
    }
    keyboardmenu_->addSeparator();
    QAction* other = addcommand(KeyboardOther, "menu.keyboard.other");
    other->setCheckable(true);
    connect(other, &QAction::triggered, this, &CMainFrame::chooseotherkeyboard);
    keyboardmenu_->addAction(other);

    QAction* generateempty = addcommand(OptionsGenerateEmpty, "menu.options.generateempty");
    generateempty->setCheckable(true);
    // The click has already flipped the check mark by itself; updatecommands() then sets it to
    // what the application really holds. The retrigger command works the same way.
    connect(generateempty, &QAction::triggered, this, [this] {
        app_.togglegenerateempty();
        updatecommands();
    });
    QAction* retrigger = addcommand(OptionsAutoNoteRetrigger, "menu.options.retrigger");
    retrigger->setCheckable(true);
    connect(retrigger, &QAction::triggered, this, [this] {
        app_.toggleautonoteretrigger();
        updatecommands();
    });
    QAction* initstyle = addcommand(OptionsInitStyle, "menu.options.initstyle");
    connect(initstyle, &QAction::triggered, this, &CMainFrame::chooseinitstyle);
    QAction* player = addcommand(OptionsMidiPlayer, "menu.options.player");
    connect(player, &QAction::triggered, this, [this] { dialogs_->midiplayer(); });
    QAction* sequencer = addcommand(OptionsMidiSequencer, "menu.options.sequencer");
    connect(sequencer, &QAction::triggered, this, [this] { dialogs_->midisequencer(); });
    QAction* arranger = addcommand(OptionsArranger, "menu.options.arranger", uitext("help.menu.arranger"));
    // The dialog is made anew at each call, for the style slot that is current at that moment.
    connect(arranger, &QAction::triggered, this, [this] {
        CArrangerDlg dialog(*document_, document_->m_nCurStyle, this);
        CVelmoraDialog::runmodal(dialog);
    });
    options->addActions({generateempty, retrigger, initstyle, player, sequencer, arranger});
    options->addSeparator();
    QAction* statusbar = addcommand(ViewStatusBar, "menu.options.statusbar");
    statusbar->setCheckable(true);
    // For a checkable action the signal carries the new check state, which is used directly as the
    // visibility.
    connect(statusbar, &QAction::triggered, this, [this](bool on) { statusBar()->setVisible(on); });
    QAction* toolbar = addcommand(ViewToolBar, "menu.options.toolbar");
    toolbar->setCheckable(true);
    connect(toolbar, &QAction::triggered, this, [this](bool on) { toolbar_->setVisible(on); });
    options->addActions({statusbar, toolbar});

    QMenu* help = addmenu("menu.help", "helpmenu");
    QAction* content = addcommand(HelpContent, "menu.help.content");
    connect(content, &QAction::triggered, this, [this] { showhelp("mainwindow"); });
    QAction* topics = addcommand(HelpTopics, "menu.help.topics");
    connect(topics, &QAction::triggered, this, [this] { showhelp(QString()); });
    QAction* about = addcommand(HelpAbout, "menu.help.about", uitext("prompt.about"));
    connect(about, &QAction::triggered, this, [this] { dialogs_->about(); });
    help->addActions({content, topics});
    help->addSeparator();
    help->addAction(about);

    // Keys without a menu entry.
    QAction* save = addcommand(savecommand, nullptr, QString(""));
    // Save has no menu entry, so its shortcut lives only through the addActions() call on the
    // window below.
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] { document_->filesave(); });
    QAction* helpkey = addcommand(helpcommand, nullptr, uitext(HelpContent));
    helpkey->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpkey, &QAction::triggered, this, [this] { showhelp("mainwindow"); });
    QAction* whatsthis = addcommand(contexthelpcommand, "menu.help.whatsthis", uitext("prompt.contexthelp"));
    whatsthis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    whatsthis->setIcon(themeicon("help-contextual", QStyle::SP_TitleBarContextHelpButton, style()));
    connect(whatsthis, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    // A shortcut works only while its action belongs to a widget; these three are in no menu, so
    // the window itself holds them.
    addActions({save, helpkey, whatsthis});
}

// The buttons use the same actions as the menus, so disabling a command in updatecommands()
// affects both places. The icons are set on those shared actions as well.
void CMainFrame::createtoolbar() {
    toolbar_ = addToolBar(plaintext(uitext("menu.options.toolbar")));
    toolbar_->setObjectName("toolbar");
    toolbar_->setAccessibleName(plaintext(uitext("menu.options.toolbar")));
    toolbar_->setIconSize(QSize(24, 24));
    action(FileNew)->setIcon(themeicon("document-new", QStyle::SP_FileIcon, style()));
    action(FileOpen)->setIcon(themeicon("document-open", QStyle::SP_DialogOpenButton, style()));
    action(FileSaveAs)->setIcon(themeicon("document-save-as", QStyle::SP_DialogSaveButton, style()));
    action(HelpContent)->setIcon(themeicon("help-contents", QStyle::SP_DialogHelpButton, style()));
    action(HelpAbout)->setIcon(themeicon("help-about", QStyle::SP_MessageBoxInformation, style()));
    toolbar_->addActions({action(FileNew), action(FileOpen), action(FileSaveAs)});
    toolbar_->addSeparator();
    toolbar_->addActions({action(HelpContent), action(contexthelpcommand), action(HelpAbout)});
    // The toolbar's buttons are named by their commands for screen readers.
    for (QAction* a : toolbar_->actions()) {
        if (a->isSeparator()) continue;
        // The tool tip is the better name where there is one; otherwise the menu text is taken
        // without its mnemonic. The object name puts "tool" before that of the action.
        if (QWidget* button = toolbar_->widgetForAction(a)) {
            button->setAccessibleName(a->toolTip().isEmpty() ? plaintext(a->text()) : a->toolTip());
            button->setObjectName("tool" + a->objectName());
        }
    }
}

// Without a file the program starts with a new document. The result is the document's own answer,
// true when it got what was asked for.
bool CMainFrame::startup(const std::string& file) {
    if (file.empty()) return document_->OnNewDocument();
    // Opened from the command line, the user's first "Neuer Style" asks for a name as any later one.
    app_.dropfirstnewdocument();
    return document_->OnOpenDocument(file);
}

// Returns the entries shown since the last refreshrecentfiles(), in menu order.
std::vector<QAction*> CMainFrame::recentactions() const {
    std::vector<QAction*> shown;
    for (QAction* entry : recent_)
        if (entry->isVisible()) shown.push_back(entry);
    return shown;
}

// With two files, the first two entries get the numbers 1 and 2 and become visible, and the rest
// are hidden. Files beyond the number of entries are ignored, and the placeholder shows only when
// the list is empty.
void CMainFrame::refreshrecentfiles() {
    const std::vector<std::string> files = app_.recentfiles();
    for (size_t n = 0; n < recent_.size(); ++n) {
        QAction* entry = recent_[n];
        if (n < files.size()) {
            entry->setText(recenttext(static_cast<int>(n) + 1, files[n]));
            entry->setData(qtext(files[n]));
            entry->setVisible(true);
        } else {
            entry->setVisible(false);
        }
    }
    recentplaceholder_->setVisible(files.empty());
}

// Limits how often the pane is repainted without losing the last text. If the interval were 100
// ms, a text at 0 ms would show at once, one at 30 ms would start the timer for the remaining 70
// ms, and one at 60 ms would only replace status_, so that the timer shows this third text at 100
// ms.
void CMainFrame::SetStatusText(const QString& text) {
    status_ = text;
    if (!statusshown_.isValid() || statusshown_.elapsed() >= statusinterval) {
        showstatus();
    } else if (!statustimer_->isActive()) {
        statustimer_->start(static_cast<int>(statusinterval - statusshown_.elapsed()));
    }
}

// Runs both directly and from the timer, so it stops a pending timer first, and restarts the clock
// that SetStatusText() measures against.
void CMainFrame::showstatus() {
    statustimer_->stop();
    // Painted with the next frame of the event loop, which runs while a job works.
    if (pane_->text() != status_) pane_->setText(status_);
    if (pane_->accessibleName() != status_) pane_->setAccessibleName(status_);
    statusshown_.start();
}

void CMainFrame::SetStatusText(int stringid) {
    SetStatusText(uitext(stringid));
}

// The newest text, which the pane may not show yet while the timer is running.
QString CMainFrame::statustext() const {
    return status_;
}

// Brings every enabled state and check mark in line with the document, the application and the
// bars. It can be called at any time once menus and toolbar exist, and it has to be called after a
// change that sends no notice of its own.
void CMainFrame::updatecommands() {
    // While a job works on the file, nothing else may touch it.
    const bool idle = !document_->showsbusy();
    for (int command : {FileNew, FileOpen, FileSaveAs, FileSave, EditInitializeStyle})
        action(command)->setEnabled(idle);
    for (QAction* entry : recent_) entry->setEnabled(idle);
    // Undo needs both an idle document and something to go back to.
    action(EditUndo)->setEnabled(idle && document_->OnUpdateEditUndo());
    for (auto& [entry, name] : keyboards_) entry->setChecked(app_.iskeyboardchecked(name));
    action(KeyboardOther)->setChecked(app_.isotherkeyboardchecked());
    action(OptionsGenerateEmpty)->setChecked(app_.generateempty());
    action(OptionsAutoNoteRetrigger)->setChecked(app_.autonoteretrigger());
    // isHidden() tells whether the bar was hidden on purpose. isVisible() would also be false
    // while the window itself is not shown yet, as during construction.
    action(ViewStatusBar)->setChecked(!statusBar()->isHidden());
    action(ViewToolBar)->setChecked(!toolbar_->isHidden());
}

// An empty path or a busy document is turned down without touching the recent files. Only when the
// document itself fails to open the path does the path leave that list.
bool CMainFrame::openfile(const std::string& path) {
    if (path.empty() || document_->busy()) return false;
    if (document_->OnOpenDocument(path)) return true;
    app_.removerecentfile(path);
    // The list is shown again here because a failed opening need not bring a pathchanged() call.
    refreshrecentfiles();
    return false;
}

void CMainFrame::OnUpdate() {
    updatecommands();
}

// The title is the program's name, " - " and the document's title. The recent files are refreshed
// with it, since another file may now head the list.
void CMainFrame::pathchanged() {
    setWindowTitle(windowtitle() + " - " + qtext(document_->title()));
    // A screen reader says which file is open, as the title does.
    setAccessibleName(windowTitle());
    refreshrecentfiles();
}

void CMainFrame::jobchanged() {
    updatecommands();
}

// The dialog starts from the current keyboard and changes the local copy; the application gets the
// name only when the dialog returns true.
void CMainFrame::chooseotherkeyboard() {
    std::string name = app_.keyboard();
    if (dialogs_->keyboard(name)) app_.SetKeyboard(name);
    // Needed after a cancel too: the click has already toggled the entry's check mark, and this
    // puts it back.
    updatecommands();
}

// Works on a copy, so a cancelled dialog leaves the application's path alone.
void CMainFrame::chooseinitstyle() {
    std::string path = app_.initstyle();
    if (dialogs_->initstyle(path)) app_.setinitstyle(path);
}

void CMainFrame::showhelp(const QString& topic) {
    HelpWindow::showtopic(topic, this);
}

// On a first start the geometry and state are empty, Qt refuses them, and the defaults from the
// constructor stay. The keys must match those in savewindow().
void CMainFrame::restorewindow() {
    QSettings& settings = app_.settings();
    settings.beginGroup("Window");
    restoreGeometry(settings.value("Geometry").toByteArray());
    restoreState(settings.value("State").toByteArray());
    // The status bar is not part of QMainWindow's saved state, which covers toolbars and docks, so
    // it has a key of its own, shown by default.
    statusBar()->setVisible(settings.value("StatusBar", true).toBool());
    settings.endGroup();
}

void CMainFrame::savewindow() {
    QSettings& settings = app_.settings();
    settings.beginGroup("Window");
    settings.setValue("Geometry", saveGeometry());
    settings.setValue("State", saveState());
    settings.setValue("StatusBar", !statusBar()->isHidden());
    settings.endGroup();
    // Writes the values out now instead of leaving it to a later moment while the program is
    // ending.
    settings.sync();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A job must end first (a wait for another program ends at once); the window closes after it.
    if (document_->busy()) {
        // The close request is refused and repeated after a delay. Each repetition comes through
        // here again until the document is no longer busy, and only then are the window settings
        // saved.
        document_->canceljob();
        event->ignore();
        QTimer::singleShot(CVelmoraDoc::showbusydelay, this, &QWidget::close);
        return;
    }
    savewindow();
    HelpWindow::closewindow();
    QMainWindow::closeEvent(event);
}

// One local file among the dragged items is enough to accept. Whether the document is free is
// asked only at the drop.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
    }
    QMainWindow::dragEnterEvent(event);
}

// Opens the first local file and ignores the others; links that are not local are passed over.
void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        // While a job runs nothing is opened, and the drop goes to the base class.
        if (document_->busy()) break;
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        activateWindow();
        openfile(stdtext(url.toLocalFile()));
        return;
    }
    QMainWindow::dropEvent(event);
}

// An open menu takes the key presses itself, so the window's F1 shortcut does not get them; this
// filter, installed on the menus, does. Other keys and events go on to the base class.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // F1 in an open menu: the topic of the highlighted command.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            const QAction* active = menu->activeAction();
            const QString topic = active != nullptr ? active->property("helptopic").toString() : QString();
            // The topic was fetched first, while the entry was still highlighted. The menu closes
            // before the help window appears, so that it does not stay open over it.
            menu->close();
            showhelp(topic.isEmpty() ? QString("menus") : topic);
            // The key is used up here and does not reach the menu.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Only the change to active counts; when the window loses the focus nothing needs refreshing.
void CMainFrame::changeEvent(QEvent* event) {
    // Coming back to the window, the backup of a style file may have come or gone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) updatecommands();
    QMainWindow::changeEvent(event);
}
