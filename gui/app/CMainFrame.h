#pragma once
// The main window: menus, toolbar and status pane around the view, the title after the document's
// file, files dropped on it, and the help keys. Every command is a QAction named after its number
// ("cmd57600"), with its menu text, prompt and tooltip from the chosen set, its keys, and its enable
// and check rules (updatecommands()).
//
// The frame owns the document and the view. It talks to the user through a DocumentHost and opens its
// dialogs through a DialogFactory: the Qt ones unless a test hands in its own.

#include <QElapsedTimer>
#include <QMainWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/CommandIds.h"
#include "gui/app/DocumentObserver.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class CVelmoraApp;
class CVelmoraDoc;
class CVelmoraView;
class DialogFactory;
class DocumentHost;

class CMainFrame : public QMainWindow, public DocumentObserver {
    Q_OBJECT

public:
    static constexpr int minimumwidth = 640;
    static constexpr int minimumheight = 480;
    // Commands that are no menu entry: the framework's save, its two help commands.
    static constexpr int savecommand = FileSave;
    static constexpr int contexthelpcommand = HelpContext;
    static constexpr int helpcommand = HelpCurrent;
    // The first of the recent-file entries, one number each.
    static constexpr int recentfirst = FileRecentFirst;

    CMainFrame(CVelmoraApp& app, DocumentHost* host = nullptr, DialogFactory* dialogs = nullptr);
    ~CMainFrame() override;

    // The last start-up step: an empty document, or the style file given on the command line. False
    // when that file cannot be opened (the program then ends).
    bool startup(const std::string& file);

    CVelmoraDoc& document() { return *document_; }
    CVelmoraView& view() { return *view_; }
    DocumentHost& host() { return *host_; }
    QAction* action(int command) const;
    QToolBar* toolbar() const { return toolbar_; }
    QMenu* keyboardmenu() const { return keyboardmenu_; }
    // The recent-file entries that show now, in order.
    std::vector<QAction*> recentactions() const;

    // Pane 0 of the status bar. A job's progress texts come fast: the pane shows a new text at most every
    // statusinterval milliseconds, the newest one when that time is up.
    static constexpr int statusinterval = 50;
    void SetStatusText(const QString& text);
    void SetStatusText(int stringid);
    // The newest text, shown now or within statusinterval.
    QString statustext() const;

    // Enable and check states of every command, from the document and the settings as they are now.
    void updatecommands();
    // Opens a style file as "Öffne Style..." does; a recent entry that fails leaves the list.
    bool openfile(const std::string& path);

    void OnUpdate() override;
    void pathchanged() override;
    void jobchanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* addcommand(int command, const char* textkey, const QString& prompt = QString());
    void createmenus();
    void createtoolbar();
    void refreshrecentfiles();
    void chooseotherkeyboard();
    void chooseinitstyle();
    void showhelp(const QString& topic);
    void showstatus();
    // Size, place and bar states from velmora.ini's section "Window", and back there.
    void restorewindow();
    void savewindow();

    CVelmoraApp& app_;
    std::unique_ptr<DocumentHost> ownhost_;
    std::unique_ptr<DialogFactory> owndialogs_;
    DocumentHost* host_ = nullptr;
    DialogFactory* dialogs_ = nullptr;
    std::unique_ptr<CVelmoraDoc> document_;
    CVelmoraView* view_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* pane_ = nullptr;
    QString status_;
    QElapsedTimer statusshown_;
    QTimer* statustimer_ = nullptr;
    QMenu* filemenu_ = nullptr;
    QMenu* keyboardmenu_ = nullptr;
    QAction* recentplaceholder_ = nullptr;
    std::vector<QAction*> recent_;
    // The keyboard entries and the names they set.
    std::vector<std::pair<QAction*, std::string>> keyboards_;
    std::map<int, QAction*> actions_;
};
