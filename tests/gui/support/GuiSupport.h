#pragma once
// What the desktop program's tests share: a document host that records what the user would have seen
// and answers the question as told, a dialog factory that answers instead of the user, and a scratch
// folder per test with copies of the shipped style files.

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/app/DialogFactory.h"
#include "gui/app/DocumentHost.h"
#include "gui/app/DocumentObserver.h"
#include "gui/dialogs/DialogAnswers.h"

class CVelmoraApp;
class CVelmoraDoc;

class RecordingHost : public DocumentHost {
public:
    void showmessage(const std::string& text) override { messages.push_back(text); }
    Answer ask(const std::string& text) override;
    bool confirm(const std::string& text) override;
    void setstatustext(const std::string& text) override { statuses.push_back(text); }
    void beginwaitcursor() override;
    void endwaitcursor() override { --waiting; }
    void clear();

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // The OK/Cancel questions, with their answers in order (Cancel when none is left).
    std::vector<std::string> confirmations;
    std::deque<bool> confirmanswers;
    std::vector<std::string> statuses;
    // Answers of the questions in order; Cancel when none is left.
    std::deque<Answer> answers;
    int waiting = 0;      // begun and not ended
    int waitcursors = 0;  // begun at all
};

class AnsweringDialogs : public DialogFactory {
public:
    std::string newstylefile() override { return next("newstyle", files); }
    std::string openstylefile() override { return next("open", files); }
    std::string savestylefile(const std::string& current) override;
    bool keyboard(std::string& name) override;
    bool initstyle(std::string& path) override;
    void about() override { opened.push_back("about"); }
    bool styleproperties(CVelmoraDoc&, int slot) override;
    bool midiproperties(CVelmoraDoc&, int slot) override;
    bool midiplayer() override;
    bool midisequencer() override;

    // The file dialogs' answers in order; Cancel (empty) when none is left.
    std::deque<std::string> files;
    // The keyboard and initialisation style dialogs: a value is OK with it, none is Cancel.
    std::deque<std::optional<std::string>> names;
    bool propertiesok = false;
    // Which dialogs were opened, in order ("newstyle", "open", "save:CURRENT", "keyboard:PRESET",
    // "initstyle:PRESET", "about", "style:SLOT", "midi:SLOT", "player", "sequencer").
    std::vector<std::string> opened;

private:
    std::string next(const std::string& name, std::deque<std::string>& answers);
};

// Answers the dialogs that a dialog opens and its file choices, in the user's place, for its lifetime.
// A dialog is shown (not modal) and handed to the next handler, which presses what a user would; one
// still open afterwards is cancelled, as is every dialog without a handler.
class ScriptedAnswers : public DialogAnswers {
public:
    ScriptedAnswers();
    ~ScriptedAnswers() override;
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    int run(QDialog& dialog) override;
    QString file(const FileRequest& request) override;

    std::deque<std::function<void(QDialog&)>> dialogs;
    // The dialogs in the order they were run, by object name ("dlg145").
    std::vector<QString> opened;
    // The chosen files in order; Cancel (empty) when none is left. The requests as they came.
    std::deque<QString> files;
    std::vector<FileRequest> requests;
};

// Presses a dialog's OK or Cancel (its buttons "ok" and "cancel").
void pressok(QDialog& dialog);
void presscancel(QDialog& dialog);

// Counts the document's updates.
class UpdateCounter : public DocumentObserver {
public:
    void OnUpdate() override { ++updates; }
    void pathchanged() override { ++paths; }
    int updates = 0;
    int paths = 0;
};

// What the tests of a document share: each test function gets a scratch folder of its own (`name`
// and the function's name), the German set, a fresh application as scratchapp() starts it, a
// recording host, answering dialogs and a document over them. Test classes derive from it and call
// startdocument() in init() and enddocument() in cleanup().
class DocumentFixture : public QObject {
public:
    ~DocumentFixture() override;

protected:
    void startdocument(const std::string& name, bool slotprefixes = true, const std::string& settings = "velmora.ini");
    // No job was left waiting for a lock; the document goes before its application.
    void enddocument();
    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    std::string folder_;
    std::unique_ptr<CVelmoraApp> app_;
    RecordingHost host_;
    AnsweringDialogs dialogs_;
    std::unique_ptr<CVelmoraDoc> doc_;
};

// A fresh folder for one test under the build's scratch folder.
std::string scratchfolder(const std::string& name);
std::string resourcefile(const std::string& name);
std::string readbytes(const std::string& path);
void writebytes(const std::string& path, const std::string& bytes);
// The program path the tests start the application with: in the resource folder.
std::string programpath();
// The application as a test starts it: its settings in `folder`'s velmora.ini (or `settings`, a name in
// it), and, unless told otherwise, the four slots' variant files in `folder` as sty1_ ... sty4_.
std::unique_ptr<CVelmoraApp> scratchapp(const std::string& folder, bool slotprefixes = true,
                                        const std::string& settings = "velmora.ini");
// One byte of a file changed in place.
void patchbyte(const std::string& path, long offset, int value);
int filebyte(const std::string& path, long offset);
// Makes a file one that may not be written. Root may write any file, so for root every write of a
// file's bytes is made to fail from here on instead, until writesallowed().
void makereadonly(const std::string& path);
void writesallowed();

class QWidget;
// The widgets of a window that a screen reader meets without a name ("class objectname").
QStringList unnamedwidgets(QWidget* window);
// Texts of a window that neither language set has (shown as "#" and the key).
QStringList missingtexts(QWidget* window);
