#include "gui/app/JobRunner.h"

#include <QEventLoop>
#include <thread>

void JobRunner::Control::status(const std::string& text) {
    runner_.tell(false, text);
}

void JobRunner::Control::waiting(const std::string& file) {
    runner_.tell(true, file);
}

void JobRunner::tell(bool waiting, const std::string& text) {
    bool first = false;
    {
        const std::lock_guard<std::mutex> hold(toldguard_);
        first = told_.empty();
        told_.push_back({waiting, text});
    }
    if (first) QMetaObject::invokeMethod(this, &JobRunner::deliver, Qt::QueuedConnection);
}

void JobRunner::deliver() {
    std::vector<Told> told;
    {
        const std::lock_guard<std::mutex> hold(toldguard_);
        told.swap(told_);
    }
    for (const Told& t : told) {
        if (t.waiting)
            emit waitingfor(QString::fromStdString(t.text));
        else
            emit statustext(QString::fromStdString(t.text));
    }
}

bool JobRunner::run(const Work& work) {
    if (busy_) return false;
    busy_ = true;
    cancelled_ = false;
    emit busychanged(true);
    Control control(*this);
    QEventLoop loop;
    // A thread that is joined, not detached: when run() returns, nothing of the job is left running.
    std::thread thread([&work, &control, &loop] {
        work(control);
        // Queued after the delivery of what the job told, which is handled before the loop ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
    busy_ = false;
    emit busychanged(false);
    return true;
}
