#pragma once
// Runs one engine job of a document on a thread of its own, so that the window repaints and answers
// while the job works. run() returns when the job has ended and handles the program's events
// meanwhile, as a modal dialog's exec() does; so a caller goes on with the job's result as before,
// while the window stays alive. One job at a time: a run while another works is refused, and the
// frame disables the commands that would touch the file until it ends.
//
// What the job tells while it works (progress texts, that it waits for another program) crosses to
// the user-interface thread as queued calls, in order and every one; the job's thread never touches a
// widget. Texts that come while the user-interface thread has not yet taken the ones before go with
// them, so that a job that tells fast does not wake that thread for each.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class JobRunner : public QObject {
    Q_OBJECT

public:
    // What the job's thread may use.
    class Control {
    public:
        explicit Control(JobRunner& runner) : runner_(runner) {}
        // True once the user asked the job to stop.
        bool cancelled() const { return runner_.cancelled_.load(); }
        // The check for the engine's options, asked on the job's thread.
        std::function<bool()> cancelcheck() const {
            return [&runner = runner_] { return runner.cancelled_.load(); };
        }
        void status(const std::string& text);
        // The job waits for another program that works on `file`.
        void waiting(const std::string& file);

    private:
        JobRunner& runner_;
    };
    using Work = std::function<void(Control&)>;

    explicit JobRunner(QObject* parent = nullptr) : QObject(parent) {}

    bool busy() const { return busy_; }
    // Runs `work` on a new thread and returns when it has ended; false, running nothing, while another
    // job runs.
    bool run(const Work& work);
    // Asks the running job to stop; the engine stops where it waits for another program.
    void cancel() { cancelled_ = true; }
    // The last job was asked to stop.
    bool wascancelled() const { return cancelled_.load(); }

signals:
    void busychanged(bool busy);
    // On the user-interface thread, in the order the job told them.
    void statustext(const QString& text);
    void waitingfor(const QString& file);

private:
    struct Told {
        bool waiting;  // waitingfor, else statustext
        std::string text;
    };
    // On the job's thread: kept for deliver(), which is called when nothing was kept before.
    void tell(bool waiting, const std::string& text);
    // On the user-interface thread: everything kept so far, in order.
    void deliver();

    bool busy_ = false;
    std::atomic<bool> cancelled_{false};
    std::mutex toldguard_;
    std::vector<Told> told_;
};
