#pragma once
// Dialogs 132 and 133: the program that plays a variant file (the MIDI player) and the one that edits
// it (the MIDI sequencer), each with the arguments it gets, in which "<MIDI>" stands for the file
// (gui/ExternalProgram.h). Nothing is checked: the caller writes both values when the dialog ends with
// OK. The rows sit in one form, so that a dialog can add its own (form()).

#include <string>

#include "gui/CVelmoraDialog.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CMidiProgramDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    QLineEdit* programedit() const { return program_; }
    QLineEdit* argumentsedit() const { return arguments_; }
    QPushButton* browsebutton() const { return browse_; }

    // Takes the two fields and ends with OK.
    void accept() override;

    std::string m_strProgram;
    std::string m_strArguments;

protected:
    CMidiProgramDlg(int number, const char* captionkey, const char* programkey, const char* notekey,
                    const std::string& program, const std::string& arguments, QWidget* parent);
    QFormLayout* form() const { return form_; }

private:
    void browse();

    QFormLayout* form_ = nullptr;
    QLineEdit* program_ = nullptr;
    QLineEdit* arguments_ = nullptr;
    QPushButton* browse_ = nullptr;
};

class CMidiPlayerDlg : public CMidiProgramDlg {
    Q_OBJECT

public:
    CMidiPlayerDlg(const std::string& program, const std::string& arguments, QWidget* parent = nullptr);
};

class CMidiSequencerDlg : public CMidiProgramDlg {
    Q_OBJECT

public:
    CMidiSequencerDlg(const std::string& program, const std::string& arguments, QWidget* parent = nullptr);
};
