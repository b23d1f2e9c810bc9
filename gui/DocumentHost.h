#pragma once
// What the document and its dialogs need of the program around it to talk to the user: a message box
// with an OK button, a question with Yes, No and Cancel, one with OK and Cancel, the status pane and
// the wait cursor. The program shows
// them with Qt (QtDocumentHost); tests record them and give the answers.

#include <string>

class DocumentHost {
public:
    enum class Answer { yes, no, cancel };

    virtual ~DocumentHost() = default;
    virtual void showmessage(const std::string& text) = 0;
    virtual Answer ask(const std::string& text) = 0;
    // "Start this operation?": true for OK, false for Cancel.
    virtual bool confirm(const std::string& text) = 0;
    // Puts the text into the status pane and has it painted at once, before the next long step.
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
