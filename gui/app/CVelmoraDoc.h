#pragma once
// The document: one style file on disk, the one the user opened or made. It never holds the file's
// contents; each operation reads the file or has it rewritten by the style engine's jobs at once, so
// every change is on disk when the operation ends and there is nothing to save. Besides the file name
// it keeps what the view shows: the selected slot, the four style names and the information texts.
//
// No widget code: it talks to the user through a DocumentHost (messages, the question, status texts,
// the wait cursor, the wait for another program); the engine's jobs run on a thread of their own, opens dialogs through
// a DialogFactory, and tells its observers (the view, the frame) when they have to show something new.

#include <QTimer>
#include <array>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "gui/app/DialogFactory.h"
#include "gui/app/DocumentHost.h"
#include "gui/app/DocumentObserver.h"
#include "gui/app/JobRunner.h"
#include "style/SlotJob.h"
#include "vocabulary/StyleVocabulary.h"

class CVelmoraApp;

class CVelmoraDoc {
public:
    // The work copy of the rewriting operations, in the temporary folder.
    static constexpr const char* workfilename = "worktemp.sty";
    static constexpr const char* newstylename = "newstyle.sty";

    CVelmoraDoc(CVelmoraApp& app, DocumentHost& host, DialogFactory& dialogs);

    void addobserver(DocumentObserver* observer);
    void removeobserver(DocumentObserver* observer);
    void UpdateAllViews();

    // The style file, absolute; empty while no style file is loaded.
    const std::string& pathname() const { return pathname_; }
    // Its file name, or the text for a document without a file.
    std::string title() const;

    // Command 57600: a new style file made from the initialisation style (the start-up's request makes
    // an empty document). False when the user cancelled; the current document then stays.
    bool OnNewDocument();
    // Reads the four style names; false, with a message, when the file is no valid style file (the
    // current document then stays).
    bool OnOpenDocument(const std::string& path);
    // Copies the style file to `path` (through `path`'s backup name); the document's own name writes
    // nothing. True when the copy is there.
    bool OnSaveDocument(const std::string& path);
    // Command 57601: asks for a file and opens it.
    bool fileopen();
    // Command 57604: asks for a name and saves under it; the document then stands for that file.
    bool saveas();
    // Ctrl+S: a loaded style file that may be written is saved under its own name, that is not at all;
    // otherwise as saveas.
    bool filesave();

    // The "-->" and "<--" of the selected slot, command 32776 (empty the selected slot), command 57643
    // (the backup back) and its enable rule.
    void ConvertStyleToMidi();
    void ConvertMidiToStyle();
    void OnInitializeStyle();
    void OnEditUndo();
    bool OnUpdateEditUndo() const;

    // The name of slot nStyle written into the file; a name equal to the shown one changes nothing.
    void RenameStyle(int nStyle, const std::string& name);
    // The style and MIDI buttons of the view: the property dialogs of a slot.
    void EditStyleProperties(int nStyle);
    void EditMidiProperties(int nStyle);

    // The information texts from the files as they are now; then every observer updates.
    void UpdateInfo();
    // Prefix of slot nStyle + the variant's code + ".mid"; variants numbered 0 to 35.
    std::string GetMidiFileName(int nStyle, int nVariant) const;
    // One message box: `name`, ": ", then each message on a line of its own (headed by its own file
    // when that is another); `lead`, when given, comes first on a paragraph of its own. Nothing for an
    // empty list; the result is the number of messages shown.
    int ShowEngineErrors(const std::string& name, const MessageList& messages, const std::string& lead = "");
    // One message box with each message on a line of its own (after its file, where it names one).
    void showmessages(const MessageList& messages);
    // `source`, ":", then the messages' texts, one a line.
    static std::string aboutwhat(const std::string& source, const MessageList& messages);

    // What the dialogs of the document talk to the user through, and the settings they use.
    DocumentHost& host() { return host_; }
    CVelmoraApp& app() { return app_; }
    // The options every slot job of the document gets from the settings; their cancel check is the
    // Cancel of the running job's wait.
    SlotJobOptions joboptions() const;
    // Runs `work` on a thread of its own with the busy cursor and returns when it has ended, the window
    // answering meanwhile (gui/app/JobRunner.h); false, running nothing, while another job of the document
    // runs. Meanwhile every command of the document returns at once, doing nothing; the observers hear
    // jobchanged() when the commands are to show it (showsbusy()) and when that ends.
    bool runjob(const JobRunner::Work& work);
    bool busy() const { return runner_.busy(); }
    // A job shows its commands waiting after this long (or at once when it waits for another program).
    static constexpr int showbusydelay = 100;
    // The commands show that a job runs (jobchanged() was told so).
    bool showsbusy() const { return shownbusy_; }
    // Cancel of the wait for another program: the running job ends having changed nothing.
    void canceljob() { runner_.cancel(); }

    // The selected slot, 0 to 3; only the view changes it.
    int m_nCurStyle = 0;
    std::array<std::string, styleslots> m_strStyleName;
    // The last change of the style file, and of each slot's variant files.
    std::string m_strStyleInfo;
    std::array<std::string, styleslots> m_strMidiInfo;

private:
    // UpdateInfo() for the slots whose variant files are `prefix`'s (every slot with `everyslot`).
    void UpdateInfo(const std::string& prefix, bool everyslot);
    // True, after the status text that says so, when the job was cancelled.
    bool stopped(bool cancelled);
    // The variant file prefix of the selected slot.
    std::string currentprefix() const;
    // A failure: `lead` alone, or followed by what the engine said about it.
    void showfailure(const std::string& lead, const std::string& name, const MessageList& messages);
    void setpathname(const std::string& path);
    // The framework's empty document: no file, no style names.
    void makeempty();

    CVelmoraApp& app_;
    DocumentHost& host_;
    DialogFactory& dialogs_;
    std::vector<DocumentObserver*> observers_;
    std::string pathname_;
    JobRunner runner_;
    QTimer showbusy_;
    bool shownbusy_ = false;
};
