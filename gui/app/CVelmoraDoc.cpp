/*
 * Turns the user's commands on a style file into engine jobs and then reports how they went. A
 * command that rewrites the file or its variant files hands its engine call to runjob(), which
 * returns only when the job has ended. The command then reads the SlotJobResult: a cancelled job
 * first, a failed step next, the notes of a successful one last. Packing, clearing and restoring
 * go on through OnOpenDocument(), which reads the slot names back from disk. The signals of
 * runner_, connected in the constructor, drive the status text, the lock wait and the busy display
 * meanwhile.
 */
#include "gui/app/CVelmoraDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/JobStatus.h"
#include "style/ClearSlot.h"
#include "style/CopyStyleFile.h"
#include "style/ExtractSlot.h"
#include "style/FileUtilities.h"
#include "style/NewStyleFile.h"
#include "style/PackSlot.h"
#include "style/RenameSlot.h"
#include "style/RestoreBackup.h"
#include "style/StyleReader.h"
#include "text/TextIds.h"
#include "text/Texts.h"

namespace fs = std::filesystem;

namespace {

// "%d.%m.%Y %H:%M" in local time.
std::string formattime(fs::file_time_type time) {
    // The file clock may count from another epoch than the system clock and in finer ticks, so the
    // time is converted and then cut to the tick that to_time_t() takes.
    const auto system =
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(time));
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    // localtime_r() fills the caller's own struct, not a buffer shared with other threads. It
    // returns null when the time cannot be expressed, and the text is then empty.
    if (localtime_r(&seconds, &local) == nullptr) return std::string();
    char text[32];
    // A result such as "05.03.2024 09:07" has 16 characters and fits easily. strftime() returns 0
    // when the text does not fit, and the buffer must not be read then.
    return std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local) > 0 ? text : std::string();
}

// The file a message list is about: its first message's, else `fallback`.
std::string headname(const MessageList& messages, const std::string& fallback) {
    // The null test covers an empty list, which has no first message; a message without a source
    // leads to `fallback` as well.
    const MessageList::Message* first = messages.at(0);
    return first != nullptr && !first->source.empty() ? first->source : fallback;
}

// A list that tells of a failure, rather than notes on what was done.
bool failed(const MessageList& messages) {
    // One failure or error among many notes is enough: the callers then show the whole list as a
    // warning.
    return messages.count(MessageList::Kind::failure) > 0 || messages.count(MessageList::Kind::error) > 0;
}

// True, with the time of its last change, for a regular file (links followed).
bool regularfiletime(const std::string& path, fs::file_time_type& time) {
    struct stat status {};
    // A missing file, a folder and a device all end here, with `time` left as it was, so callers
    // may read it only after true.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // The seconds and the nanoseconds are added before the conversion, so two files written within
    // the same second can still be told apart when the latest is sought.
    const auto since = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    time = fs::file_time_type::clock::from_sys(
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since)));
    return true;
}

bool regularfile(const std::string& path) {
    return filekind(path) == FileKind::regular;
}

}  // namespace

// All the connections below have runner_ as their context object, so they end when runner_ is
// destroyed. The lambdas hold `this`, and the document therefore has to stay at its address.
CVelmoraDoc::CVelmoraDoc(CVelmoraApp& app, DocumentHost& host, DialogFactory& dialogs)
    : app_(app), host_(host), dialogs_(dialogs) {
    m_strStyleName.fill(Texts::text(TextId::nostyleloaded));
    // What the job tells, on this thread (gui/app/JobRunner.h).
    QObject::connect(&runner_, &JobRunner::statustext, &runner_, [this](const QString& text) {
        // A text after the wait: the lock was had, the job goes on.
        host_.endlockwait();
        host_.setstatustext(text.toStdString());
    });
    QObject::connect(&runner_, &JobRunner::waitingfor, &runner_, [this](const QString& file) {
        // Waiting for another program takes long: the commands show it at once.
        showbusy_.stop();
        // One job may wait more than once, or may wait after the timer has gone off; the flag
        // keeps jobchanged() from being told again.
        if (!shownbusy_) {
            shownbusy_ = true;
            for (DocumentObserver* observer : observers_) observer->jobchanged();
        }
        // The user sees the bare file name, without its folder. The host gets the cancel action as
        // a callback and needs no knowledge of the runner.
        host_.beginlockwait(fs::path(file.toStdString()).filename().string(), [this] { runner_.cancel(); });
    });
    // A job that ends within a moment ends before its commands would be seen greyed out, and a short
    // job would only make them flicker: they are shown waiting once it takes longer. The document
    // refuses every command meanwhile in any case.
    showbusy_.setSingleShot(true);
    showbusy_.setInterval(showbusydelay);
    QObject::connect(&showbusy_, &QTimer::timeout, &runner_, [this] {
        // With no job running, there might be no later end of a job to take the busy mark back, so
        // a late timeout is dropped.
        if (!runner_.busy()) return;
        shownbusy_ = true;
        for (DocumentObserver* observer : observers_) observer->jobchanged();
    });
    QObject::connect(&runner_, &JobRunner::busychanged, &runner_, [this](bool busy) {
        if (busy) {
            showbusy_.start();
            return;
        }
        // The timer is stopped first, so a job of 40 ms never reaches the 100 ms at which its
        // commands would be shown waiting.
        showbusy_.stop();
        host_.endlockwait();
        if (!shownbusy_) return;
        // The flag changes before the observers are told, because they may ask showsbusy() from
        // within jobchanged().
        shownbusy_ = false;
        for (DocumentObserver* observer : observers_) observer->jobchanged();
    });
}

bool CVelmoraDoc::runjob(const JobRunner::Work& work) {
    // The window keeps answering while run() waits, so a second command can arrive in the middle
    // of the first. It is turned away here instead of being queued.
    if (runner_.busy()) return false;
    // Made after the busy check, so a refused call leaves the cursor alone; it lasts until this
    // function returns.
    WaitCursor wait(host_);
    return runner_.run(work);
}

// Hands its argument back so that callers can test and report in one condition. They write `!ran
// || stopped(...)`: for a job that never ran, the short circuit leaves the status text untouched.
bool CVelmoraDoc::stopped(bool cancelled) {
    if (cancelled) host_.setstatustext(Texts::text("doc.cancelled"));
    return cancelled;
}

void CVelmoraDoc::addobserver(DocumentObserver* observer) {
    // The pointer is not owned: an observer has to be removed before it is destroyed. One that is
    // added twice is called twice.
    observers_.push_back(observer);
}

void CVelmoraDoc::removeobserver(DocumentObserver* observer) {
    // Takes out all entries equal to `observer`, so one call also undoes a double registration; an
    // unknown pointer changes nothing.
    std::erase(observers_, observer);
}

void CVelmoraDoc::UpdateAllViews() {
    // An observer must not add or remove observers from within OnUpdate(): that would invalidate
    // the iterators of this loop. The same holds for the other loops over observers_.
    for (DocumentObserver* observer : observers_) observer->OnUpdate();
}

std::string CVelmoraDoc::title() const {
    return pathname_.empty() ? Texts::text("title.untitled") : fs::path(pathname_).filename().string();
}

void CVelmoraDoc::setpathname(const std::string& path) {
    std::error_code error;
    // Normalising works on the text alone: "/a/b/../c.sty" becomes "/a/c.sty" without a look at
    // the disk. An empty path skips fs::absolute(), since it stands for no file and must stay
    // empty.
    const fs::path absolute = path.empty() ? fs::path() : fs::absolute(path, error).lexically_normal();
    // When no absolute path can be formed, the name is kept as it was given.
    pathname_ = error ? path : absolute.string();
    if (!pathname_.empty()) app_.addrecentfile(pathname_);
    for (DocumentObserver* observer : observers_) observer->pathchanged();
}

void CVelmoraDoc::makeempty() {
    m_strStyleName.fill(Texts::text(TextId::nostyleloaded));
    // Comes before UpdateInfo(), which finds pathname_ empty and so leaves the style file's text
    // empty. The variant files are still counted, as they depend on the prefixes and not on a
    // loaded file.
    setpathname("");
    UpdateInfo();
}

SlotJobOptions CVelmoraDoc::joboptions() const {
    // A snapshot of the settings: a change made while a job runs does not reach that job. The
    // cancel check, however, refers to runner_ itself, so the options must not outlive the
    // document.
    SlotJobOptions options;
    options.prefix = currentprefix();
    options.keyboard = app_.keyboard();
    options.generateempty = app_.generateempty();
    // As the engine's own rule for this program: a track event that cannot be converted fails its
    // variant, and a variant file that cannot be written ends the extraction.
    options.stoponinvalid = true;
    options.stoponwritefailure = true;
    options.workfile = (fs::path(QDir::tempPath().toStdString()) / workfilename).string();
    options.initstyle = app_.initstyle();
    options.retrigger = app_.autonoteretrigger();
    // Asked on the job's thread while it waits for another program.
    options.cancelled = [&runner = runner_] { return runner.wascancelled(); };
    return options;
}

std::string CVelmoraDoc::currentprefix() const {
    // m_nCurStyle is a public field, so it is brought into the range of slots before it is used:
    // -1 gives slot 0 and 4 gives slot 3.
    return app_.midiprefix(std::clamp(m_nCurStyle, 0, styleslots - 1));
}

// With the name "a.sty", a message "x" from a.sty and a message "y" from b.mid, the text is
// "a.sty: x", then "b.mid: y" on the next line. An empty list returns before `lead` is looked at,
// which is why showfailure() handles that case itself.
int CVelmoraDoc::ShowEngineErrors(const std::string& name, const MessageList& messages, const std::string& lead) {
    if (messages.count() == 0) return 0;
    std::string text = lead.empty() ? std::string() : lead + "\n\n";
    text += name + ": ";
    for (int i = 0; i < messages.count(); ++i) {
        const MessageList::Message& m = *messages.at(i);
        if (!m.source.empty() && m.source != name) text += m.source + ": ";
        text += m.text + "\n";
    }
    // A lead always tells a failure.
    if (!lead.empty() || failed(messages))
        host_.showwarning(text);
    else
        host_.showmessage(text);
    return messages.count();
}

void CVelmoraDoc::showmessages(const MessageList& messages) {
    if (messages.count() == 0) return;
    std::string text;
    for (int i = 0; i < messages.count(); ++i) {
        const MessageList::Message& m = *messages.at(i);
        // The line break goes before each message but the first, so the text does not end with
        // one.
        if (i > 0) text += '\n';
        if (!m.source.empty()) text += m.source + ": ";
        text += m.text;
    }
    if (failed(messages))
        host_.showwarning(text);
    else
        host_.showmessage(text);
}

std::string CVelmoraDoc::aboutwhat(const std::string& source, const MessageList& messages) {
    std::string text = source + ":";
    // Two messages "one" and "two" about a.sty give "a.sty: one" and, below it, "two". An empty
    // list leaves just "a.sty:".
    for (int i = 0; i < messages.count(); ++i) text += std::string(i == 0 ? " " : "\n") + messages.item(i);
    return text;
}

void CVelmoraDoc::showfailure(const std::string& lead, const std::string& name, const MessageList& messages) {
    // ShowEngineErrors() shows nothing for an empty list, and the failure would pass in silence;
    // the lead is therefore shown alone here.
    if (messages.count() == 0)
        host_.showwarning(lead);
    else
        ShowEngineErrors(headname(messages, name), messages, lead);
}

bool CVelmoraDoc::OnNewDocument() {
    if (busy()) return false;
    // Handled before the dialog is opened, so this request asks the user nothing.
    if (app_.takefirstnewdocument()) {
        makeempty();
        return true;
    }
    const std::string path = dialogs_.newstylefile();
    if (path.empty()) return false;
    m_strStyleName.fill(Texts::text(TextId::nostyleloaded));

    const SlotJobOptions options = joboptions();
    SlotJobResult result;
    // The lambda may hold the locals by reference because runjob() does not return before the work
    // has ended. The other jobs below rely on this too.
    const bool ran = runjob([&](JobRunner::Control& control) {
        JobStatus status(control, JobStatus::Messages::notes);
        newstylefile(path, options, result, &status);
    });
    // The current document stays when nothing was made.
    if (!ran || stopped(result.failedstep == SlotStep::cancelled)) return false;
    // Cancelling has been dealt with above, so this is a real failure: its messages are shown, the
    // document becomes empty and the result is still true.
    if (!result.ok()) {
        ShowEngineErrors(path, result.messages);
        makeempty();
        return true;
    }
    // The new file takes the same way as one the user picks, so its names, path and information
    // texts come from what is really on disk.
    return OnOpenDocument(path);
}

bool CVelmoraDoc::OnOpenDocument(const std::string& path) {
    if (busy()) return false;
    if (path.empty()) return false;
    const std::string refused = path + " " + Texts::text(TextId::notavalidstyle);
    // A FIFO or device would block the reading or is no style file anyway.
    if (!regularfile(path)) {
        std::string why;
        host_.showwarning(regularorabsent(path, why) ? refused : refused + "\n" + why);
        return false;
    }
    // The names are gathered here first. If the third slot cannot be opened, the two names already
    // read are dropped and the document keeps its old ones.
    std::array<std::string, styleslots> names;
    // Each slot gets a reader of its own, and a single slot that cannot be opened refuses the
    // whole file.
    for (int slot = 0; slot < styleslots; ++slot) {
        StyleReader reader;
        if (!reader.open(path, slot, 0, 0)) {
            host_.showwarning(refused);
            return false;
        }
        // An empty style has a name as well.
        reader.read();
        names[static_cast<size_t>(slot)] = reader.stylename();
    }
    // From here on nothing can refuse the file. The names are set before setpathname() tells the
    // observers, and UpdateInfo() comes last because it reads the date of the file pathname_
    // stands for.
    m_strStyleName = names;
    setpathname(path);
    UpdateInfo();
    return true;
}

// Leaves pathname_ alone: only saveas() moves the document to the new file. There is no busy check
// of its own, as runjob() refuses and the result is then false.
bool CVelmoraDoc::OnSaveDocument(const std::string& path) {
    if (path == pathname_) return true;
    const std::string source = pathname_;
    const SlotJobOptions options = joboptions();
    SlotJobResult result;
    bool copied = false;
    const bool ran = runjob([&](JobRunner::Control& control) {
        JobStatus status(control, JobStatus::Messages::notes);
        copied = copystylefile(source, path, options, result, &status);
    });
    if (!ran || stopped(result.failedstep == SlotStep::cancelled)) return false;
    if (!copied) {
        host_.showwarning(Texts::format("doc.copyfailed", {path}));
        return false;
    }
    host_.setstatustext(Texts::format("doc.copied", {path}));
    UpdateInfo();
    return true;
}

bool CVelmoraDoc::fileopen() {
    if (busy()) return false;
    const std::string path = dialogs_.openstylefile();
    // An empty path means that no file was chosen; the current document is then left untouched.
    return !path.empty() && OnOpenDocument(path);
}

bool CVelmoraDoc::saveas() {
    if (busy()) return false;
    const std::string path = dialogs_.savestylefile(pathname_);
    if (path.empty() || !OnSaveDocument(path)) return false;
    // Only after the copy has succeeded, so a failed or cancelled copy leaves the document
    // standing for its old file. UpdateInfo() then has to follow to show the new file's date.
    setpathname(path);
    UpdateInfo();
    return true;
}

bool CVelmoraDoc::filesave() {
    if (busy()) return false;
    // A file that has since been deleted, replaced by something else or made read-only fails this
    // test, and the user is asked for another name.
    if (!pathname_.empty() && regularfile(pathname_) && access(pathname_.c_str(), W_OK) == 0)
        return OnSaveDocument(pathname_);
    return saveas();
}

void CVelmoraDoc::ConvertStyleToMidi() {
    if (busy()) return;
    if (pathname_.empty()) {
        host_.showmessage(Texts::text(TextId::openstylefirst));
        return;
    }
    const SlotJobOptions options = joboptions();
    const std::string path = pathname_;
    // Copied because the view may select another slot while the job runs; the job must keep to the
    // one it was started for.
    const int slot = m_nCurStyle;
    SlotJobResult result;
    const bool ran = runjob([&](JobRunner::Control& control) {
        JobStatus status(control);
        extractslot(path, slot, options, result, &status);
    });
    if (!ran || stopped(result.failedstep == SlotStep::cancelled)) return;
    switch (result.failedstep) {
        case SlotStep::none:
            break;
        case SlotStep::open:
            // Nothing was touched: the slot could not be read at all.
            showfailure(Texts::text(TextId::extractionfailed), pathname_, result.messages);
            return;
        case SlotStep::read:
        case SlotStep::write:
            // Variant files before the failing one were written.
            ShowEngineErrors(headname(result.messages, pathname_), result.messages);
            UpdateInfo();
            return;
        // Any other failed step is reported with its messages only, and the information texts stay
        // as they are.
        default:
            ShowEngineErrors(headname(result.messages, pathname_), result.messages);
            return;
    }
    // Notes of a job that went through: earlier variant files kept as backups.
    ShowEngineErrors(headname(result.messages, options.prefix), result.messages);
    // With nothing converted there are three cases: a slot that was not empty gives one message,
    // an empty slot gives another, and an empty slot with generateempty set gives none.
    if (result.converted > 0)
        host_.setstatustext(Texts::text(TextId::extracted));
    else if (!result.foundempty)
        host_.showmessage(Texts::text(TextId::notrackextracted));
    else if (!options.generateempty)
        host_.showmessage(Texts::text(TextId::styleisempty));
    // Only the variant files of the prefix changed.
    UpdateInfo(options.prefix, false);
}

void CVelmoraDoc::ConvertMidiToStyle() {
    if (busy()) return;
    if (pathname_.empty()) {
        host_.showmessage(Texts::text(TextId::openstylefirst));
        return;
    }
    // Kept for the whole command: the job and the reopening at the end have to mean the same file.
    const std::string path = pathname_;
    {
        const SlotJobOptions options = joboptions();
        const int slot = m_nCurStyle;
        SlotJobResult result;
        const bool ran = runjob([&](JobRunner::Control& control) {
            JobStatus status(control);
            status.packing();
            packslot(path, slot, options, result, &status);
        });
        if (!ran || stopped(result.failedstep == SlotStep::cancelled)) return;
        // The heading of each message box follows the step that failed: the style file for backup
        // and copy, the work file for create and openwork, the prefix of the variant files for
        // load.
        switch (result.failedstep) {
            case SlotStep::none:
                break;
            case SlotStep::backup:
            case SlotStep::copy:
                showfailure(Texts::text(TextId::cannotcreatestyle), path, result.messages);
                return;
            case SlotStep::create:
            case SlotStep::openwork:
                ShowEngineErrors(options.workfile, result.messages);
                return;
            case SlotStep::load:
                // A failed load without a single message is reported as a prefix without variants;
                // otherwise the engine's own messages say what went wrong.
                if (result.messages.count() == 0)
                    host_.showwarning(options.prefix + ": " + Texts::format("doc.novariants", {options.prefix}));
                else
                    ShowEngineErrors(options.prefix, result.messages);
                return;
            default:
                ShowEngineErrors(headname(result.messages, path), result.messages);
                return;
        }
        // What the packing noted: events that could not be stored as they were, a foreign file kept.
        ShowEngineErrors(path, result.messages);
        host_.setstatustext(Texts::text(TextId::styleupdated));
    }
    // A reopened file has its information read anew already.
    if (!OnOpenDocument(path)) UpdateInfo();
}

void CVelmoraDoc::OnInitializeStyle() {
    if (busy()) return;
    if (pathname_.empty()) {
        host_.showmessage(Texts::text("doc.mustopen"));
        return;
    }
    const std::string path = pathname_;
    {
        const SlotJobOptions options = joboptions();
        const int slot = m_nCurStyle;
        SlotJobResult result;
        bool cleared = false;
        const bool ran = runjob([&](JobRunner::Control& control) {
            JobStatus status(control);
            cleared = clearslot(path, slot, options, result, &status);
        });
        if (!ran || stopped(result.failedstep == SlotStep::cancelled)) return;
        // Success is judged by what clearslot() returns, not by the failed step; the messages then
        // explain a failure or, below, serve as notes.
        if (!cleared) {
            showfailure(Texts::text(TextId::cannotcreatestyle), path, result.messages);
            return;
        }
        ShowEngineErrors(path, result.messages);
        host_.setstatustext(Texts::text(TextId::styleinitialized));
    }
    // Opening reads all the names again, so the emptied slot is shown with the name the file now
    // has. If that fails, at least the dates are brought up to date.
    if (!OnOpenDocument(path)) UpdateInfo();
}

void CVelmoraDoc::OnEditUndo() {
    if (busy()) return;
    if (pathname_.empty()) return;
    const std::string path = pathname_;
    const std::string backup = backupname(path);
    // Any answer but yes skips the job and goes straight to the UpdateInfo() at the end.
    if (host_.ask(Texts::format(TextId::replacefile, {path, backup})) == DocumentHost::Answer::yes) {
        SlotJobResult result;
        const SlotJobOptions options = joboptions();
        bool restored = false;
        const bool ran = runjob([&](JobRunner::Control& control) {
            JobStatus status(control);
            restored = restorebackup(path, options, result, &status);
        });
        if (!ran || stopped(result.failedstep == SlotStep::cancelled)) return;
        if (!restored) {
            showfailure(Texts::text(TextId::copyingfailed), path, result.messages);
            return;
        }
        // The backup was restored but stays: said, not fatal.
        ShowEngineErrors(path, result.messages);
        const bool reopened = OnOpenDocument(path);
        // Set after the reopening and whether or not that worked, since the backup is back in
        // either case. Only a failed reopening still needs the UpdateInfo() below.
        host_.setstatustext(Texts::text(TextId::backuprestored));
        if (reopened) return;
    }
    UpdateInfo();
}

bool CVelmoraDoc::OnUpdateEditUndo() const {
    if (pathname_.empty()) return false;
    // Looked up on disk at each call, so the command follows a backup that appears or goes while
    // the document is open.
    const std::string backup = backupname(pathname_);
    return readableregular(backup);
}

void CVelmoraDoc::RenameStyle(int nStyle, const std::string& name) {
    // The range tests stand before the comparison because that one indexes the array: nStyle 4
    // ends at `nStyle >= styleslots` and never reaches it.
    if (busy() || nStyle < 0 || nStyle >= styleslots || name == m_strStyleName[static_cast<size_t>(nStyle)]) return;
    SlotJobResult result;
    bool renamed = false;
    const std::string path = pathname_;
    const SlotJobOptions options = joboptions();
    const bool ran = runjob([&](JobRunner::Control& control) {
        JobStatus status(control);
        renamed = renameslot(path, nStyle, name, options, result, &status);
    });
    if (!ran || stopped(result.failedstep == SlotStep::cancelled)) return;
    if (!renamed) {
        showfailure(Texts::text(TextId::cannotrenamestyle), pathname_, result.messages);
        return;
    }
    // Changed only once the file has the name, so after a failure the view still shows the old
    // one. No other slot is touched, so the file is not read again.
    m_strStyleName[static_cast<size_t>(nStyle)] = name;
    host_.setstatustext(Texts::text(TextId::stylerenamed));
    UpdateInfo();
}

void CVelmoraDoc::EditStyleProperties(int nStyle) {
    if (busy()) return;
    if (pathname_.empty()) return;
    // The dialog gets the document itself and may start jobs through it. A false result means that
    // there is nothing to show anew.
    if (dialogs_.styleproperties(*this, nStyle)) UpdateInfo();
}

void CVelmoraDoc::EditMidiProperties(int nStyle) {
    if (busy()) return;
    // Works without a loaded style file, unlike the style properties: the prefix of a slot comes
    // from the application's settings.
    if (dialogs_.midiproperties(*this, nStyle)) UpdateInfo();
}

std::string CVelmoraDoc::GetMidiFileName(int nStyle, int nVariant) const {
    // Both numbers are forced into range, so a wrong one yields the name of the nearest slot or
    // variant: slot 4 with variant 36 gives the file of slot 3 and variant 35.
    const int slot = std::clamp(nStyle, 0, styleslots - 1);
    const int variant = std::clamp(nVariant, 0, stylevariants - 1);
    return variantfilename(app_.midiprefix(slot), variant);
}

void CVelmoraDoc::UpdateInfo() {
    UpdateInfo(std::string(), true);
}

void CVelmoraDoc::UpdateInfo(const std::string& prefix, bool everyslot) {
    for (int slot = 0; slot < styleslots; ++slot) {
        // Compared by prefix and not by slot number, since slots that share a prefix share the
        // variant files as well and have to be refreshed together.
        if (!everyslot && app_.midiprefix(slot) != prefix) continue;
        int count = 0;
        // The lowest possible time, so the first file found replaces it. It is not shown, because
        // the date is added only when count is above 0.
        fs::file_time_type latest = fs::file_time_type::min();
        for (int variant = 0; variant < stylevariants; ++variant) {
            // One look at each file gives both its kind and its time.
            fs::file_time_type time;
            if (!regularfiletime(GetMidiFileName(slot, variant), time)) continue;
            ++count;
            latest = std::max(latest, time);
        }
        std::string info = Texts::format(TextId::filecount, {count});
        if (count > 0) info += ", " + Texts::text(TextId::recentupdate) + ": " + formattime(latest);
        m_strMidiInfo[static_cast<size_t>(slot)] = info;
    }
    // Done for a partial update too: the style file's own text does not depend on `prefix`.
    m_strStyleInfo.clear();
    std::error_code error;
    if (!pathname_.empty() && fs::exists(pathname_, error)) {
        // The file may vanish between the two calls; the error code then leaves the text empty
        // instead of an exception being thrown.
        const fs::file_time_type time = fs::last_write_time(pathname_, error);
        if (!error) m_strStyleInfo = Texts::text(TextId::recentupdate) + ": " + formattime(time);
    }
    // Once, after all the texts are complete, so no observer sees a mix of old and new ones.
    UpdateAllViews();
}
