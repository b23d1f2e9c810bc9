#pragma once
// The document's messages and questions as Qt message boxes over the active window (failures with the
// warning sign), its status texts in the frame's status pane, the busy cursor over the whole program,
// and the wait for another program as a small progress dialog with Cancel.

#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>

#include "gui/app/DocumentHost.h"

class CMainFrame;
class QWidget;

class QtDocumentHost : public DocumentHost {
public:
    explicit QtDocumentHost(CMainFrame& frame) : frame_(frame) {}
    void showmessage(const std::string& text) override;
    void showwarning(const std::string& text) override;
    void beginlockwait(const std::string& file, std::function<void()> cancel) override;
    void endlockwait() override;
    Answer ask(const std::string& text) override;
    bool confirm(const std::string& text) override;
    void setstatustext(const std::string& text) override;
    void beginwaitcursor() override;
    void endwaitcursor() override;

    // The wait for another program while it shows ("lockwait"), else null.
    QProgressDialog* lockwait() const { return lockwait_; }

private:
    QWidget* owner() const;
    void showbox(QMessageBox::Icon icon, const std::string& text);

    CMainFrame& frame_;
    QPointer<QProgressDialog> lockwait_;
};
