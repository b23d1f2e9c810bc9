/*
 * Puts the document's messages and questions into modal boxes that return once answered, each over
 * the widget owner() picks at that moment. The wait for a lock differs: beginlockwait() shows its
 * dialog and returns at once, and a later endlockwait() or the user's Cancel closes it. Status
 * texts go straight to the frame.
 */
#include "gui/app/QtDocumentHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "gui/app/CMainFrame.h"
#include "gui/app/UiText.h"
#include "text/TextIds.h"

namespace {

// The accessible name drops the mnemonic mark, so "&Yes" is read out as "Yes". The box owns the
// button, so the pointer is good only while the box lives.
QPushButton* addbutton(QMessageBox& box, const char* key, QMessageBox::ButtonRole role) {
    QPushButton* button = box.addButton(uitext(key), role);
    button->setAccessibleName(plaintext(uitext(key)));
    return button;
}

}  // namespace

QWidget* QtDocumentHost::owner() const {
    // Over the dialog that asks, where one is open, so that the box is not hidden behind it.
    QWidget* active = QApplication::activeModalWidget();
    return active != nullptr ? active : &frame_;
}

void QtDocumentHost::showmessage(const std::string& text) {
    showbox(QMessageBox::Information, text);
}

void QtDocumentHost::showwarning(const std::string& text) {
    showbox(QMessageBox::Warning, text);
}

void QtDocumentHost::showbox(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, uitext(TextId::applicationtitle), qtext(text), QMessageBox::NoButton, owner());
    // Left to itself, Qt guesses the format, and a text or file name that looks like tags could be
    // shown as markup.
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleName(uitext(TextId::applicationtitle));
    // As the only button it also answers Escape.
    box.setDefaultButton(addbutton(box, "button.ok", QMessageBox::AcceptRole));
    box.exec();
}

DocumentHost::Answer QtDocumentHost::ask(const std::string& text) {
    QMessageBox box(QMessageBox::Question, uitext(TextId::applicationtitle), qtext(text), QMessageBox::NoButton,
                    owner());
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleName(uitext(TextId::applicationtitle));
    QPushButton* yes = addbutton(box, "button.yes", QMessageBox::YesRole);
    QPushButton* no = addbutton(box, "button.no", QMessageBox::NoRole);
    QPushButton* cancel = addbutton(box, "button.cancel", QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and the window's close button count as Cancel, so dismissing the question is not
    // taken for yes or no.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return Answer::yes;
    if (box.clickedButton() == no) return Answer::no;
    return Answer::cancel;
}

// True only for OK, which Enter presses as the default; Escape counts as Cancel and gives false.
bool QtDocumentHost::confirm(const std::string& text) {
    QMessageBox box(QMessageBox::Question, uitext(TextId::applicationtitle), qtext(text), QMessageBox::NoButton,
                    owner());
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleName(uitext(TextId::applicationtitle));
    QPushButton* ok = addbutton(box, "button.ok", QMessageBox::AcceptRole);
    QPushButton* cancel = addbutton(box, "button.cancel", QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
}

void QtDocumentHost::setstatustext(const std::string& text) {
    frame_.SetStatusText(qtext(text));
}

void QtDocumentHost::beginlockwait(const std::string& file, std::function<void()> cancel) {
    // One wait at a time: without this an earlier dialog would stay open with nothing pointing to
    // it.
    endlockwait();
    auto* dialog = new QProgressDialog(owner());
    dialog->setObjectName("lockwait");
    dialog->setWindowTitle(uitext(TextId::applicationtitle));
    dialog->setLabelText(uiformat("wait.lock", {file}));
    dialog->setAccessibleName(dialog->labelText());
    dialog->setMinimumWidth(360);
    dialog->setCancelButtonText(uitext("button.cancel"));
    // Busy, with no end known: the other program decides.
    dialog->setRange(0, 0);
    // Takes away the delay of some seconds that Qt otherwise puts before a progress dialog.
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The connection holds the callback and goes with the dialog, so the caller need not keep it.
    // An empty callback is allowed.
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [dialog, cancel = std::move(cancel)] {
        if (cancel) cancel();
        dialog->close();
    });
    lockwait_ = dialog;
    dialog->show();
}

// May be called with no wait open: the QPointer is null before the first one and again once a
// closed dialog has been deleted.
void QtDocumentHost::endlockwait() {
    if (lockwait_ != nullptr) lockwait_->close();
    lockwait_ = nullptr;
}

void QtDocumentHost::beginwaitcursor() {
    // The window answers while a job runs: an arrow with the busy sign, not the hourglass alone.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

// Qt keeps these cursors on a stack, so each beginwaitcursor() needs its own call here: after two
// begins, one end leaves the cursor busy.
void QtDocumentHost::endwaitcursor() {
    QGuiApplication::restoreOverrideCursor();
}
