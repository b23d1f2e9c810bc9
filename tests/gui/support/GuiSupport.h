#pragma once
// What the desktop program's tests share: a document host that records what the user would have seen
// and answers the question as told, a dialog factory that answers instead of the user, and a scratch
// folder per test with copies of the shipped style files.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "gui/DialogFactory.h"
#include "gui/DocumentHost.h"
#include "gui/DocumentObserver.h"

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

// Counts the document's updates.
class UpdateCounter : public DocumentObserver {
public:
    void OnUpdate() override { ++updates; }
    void pathchanged() override { ++paths; }
    int updates = 0;
    int paths = 0;
};

// A fresh folder for one test under the build's scratch folder.
std::string scratchfolder(const std::string& name);
std::string resourcefile(const std::string& name);
std::string readbytes(const std::string& path);
void writebytes(const std::string& path, const std::string& bytes);
// The program path the tests start the application with: in the resource folder.
std::string programpath();
