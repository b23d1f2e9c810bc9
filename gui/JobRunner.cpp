#include "gui/JobRunner.h"

#include <QEventLoop>
#include <thread>

void JobRunner::Control::status(const std::string& text) {
    emit runner_.statustext(QString::fromStdString(text));
}

void JobRunner::Control::waiting(const std::string& file) {
    emit runner_.waitingfor(QString::fromStdString(file));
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
        // Queued after the texts the job posted, which are handled before the loop ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
    busy_ = false;
    emit busychanged(false);
    return true;
}
