#pragma once
// The document's messages and questions as Qt message boxes over the active window, its status texts in
// the frame's status pane, and the wait cursor over the whole program.

#include "gui/DocumentHost.h"

class CMainFrame;
class QWidget;

class QtDocumentHost : public DocumentHost {
public:
    explicit QtDocumentHost(CMainFrame& frame) : frame_(frame) {}
    void showmessage(const std::string& text) override;
    Answer ask(const std::string& text) override;
    bool confirm(const std::string& text) override;
    void setstatustext(const std::string& text) override;
    void beginwaitcursor() override;
    void endwaitcursor() override;

private:
    QWidget* owner() const;

    CMainFrame& frame_;
};
