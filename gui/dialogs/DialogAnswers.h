#pragma once
// What a dialog asks of the user beyond its own controls: another dialog it opens, run modal, and a
// file chosen with the file dialog. The program shows them with Qt; tests answer in the user's place
// (set()), and the dialogs work the same either way.

#include <QString>

class QDialog;
class QWidget;

struct FileRequest {
    QWidget* parent = nullptr;
    QString caption;
    // In Qt's form ("MIDI Stylevarianten (*.mid);;All Files (*)").
    QString filter;
    // Added to a typed name without one; no dot.
    QString suffix;
    // The folder, or a file in it, that the dialog starts at; empty: the current folder.
    QString start;
    // A name to write (the dialog asks before an existing file is replaced), else a file to read.
    bool save = false;
};

class DialogAnswers {
public:
    virtual ~DialogAnswers() = default;
    // Runs the dialog modal; its result (QDialog::Accepted or QDialog::Rejected).
    virtual int run(QDialog& dialog) = 0;
    // An absolute path, or empty for Cancel.
    virtual QString file(const FileRequest& request) = 0;

    // Qt's own (exec() and QFileDialog) unless a test set others.
    static DialogAnswers& current();
    // Null: Qt's again.
    static void set(DialogAnswers* answers);
};
