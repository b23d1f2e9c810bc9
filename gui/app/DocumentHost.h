#pragma once
// What the document and its dialogs need of the program around it to talk to the user: a message box
// with an OK button, a question with Yes, No and Cancel, one with OK and Cancel, the status pane and
// the wait cursor. The program shows
// them with Qt (QtDocumentHost); tests record them and give the answers.

#include <functional>
#include <string>

class DocumentHost {
public:
    enum class Answer { yes, no, cancel };

    virtual ~DocumentHost() = default;
    virtual void showmessage(const std::string& text) = 0;
    // A failure: the same box with a warning sign.
    virtual void showwarning(const std::string& text) { showmessage(text); }
    virtual Answer ask(const std::string& text) = 0;
    // "Start this operation?": true for OK, false for Cancel.
    virtual bool confirm(const std::string& text) = 0;
    // A job waits for another program that works on `file`: shown until endlockwait(), with a Cancel
    // that calls `cancel`. Both come on the user-interface thread.
    virtual void beginlockwait(const std::string& file, std::function<void()> cancel) {}
    virtual void endlockwait() {}
    // Puts the text into the status pane.
    virtual void setstatustext(const std::string& text) = 0;
    // Nested calls nest; every begin is followed by one end.
    virtual void beginwaitcursor() = 0;
    virtual void endwaitcursor() = 0;
};

// The wait cursor for the lifetime of the object.
class WaitCursor {
public:
    explicit WaitCursor(DocumentHost& host) : host_(host) { host_.beginwaitcursor(); }
    ~WaitCursor() { host_.endwaitcursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    DocumentHost& host_;
};
