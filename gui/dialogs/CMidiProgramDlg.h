#pragma once
// Dialogs 132 and 133: the program that plays a variant file (the MIDI player) and the one that edits
// it (the MIDI sequencer), each with the arguments it gets, in which "<MIDI>" stands for the file
// (gui/app/ExternalProgram.h). The player dialog also chooses where a variant plays: on the built-in
// synthesizer (with its SoundFont), on a MIDI output port, or with that program. Nothing is checked:
// the caller writes the values when the dialog ends with OK. The rows sit in one form, so that a
// dialog can add its own (form()).

#include <string>
#include <vector>

#include "gui/app/PlayerOutputs.h"
#include "gui/dialogs/CVelmoraDialog.h"

class QComboBox;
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

    std::string programtext;
    std::string argumentstext;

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
    // `ports`: the MIDI output ports there are now; `portsproblem`: why none could be listed (empty
    // when they could). A chosen port that is not there now stays in the list, marked. `audiodrivers`:
    // those the synthesizer library offers, after its default; a chosen one it lacks stays, marked.
    CMidiPlayerDlg(const std::string& program, const std::string& arguments, const PlayerChoice& choice,
                   const std::vector<std::string>& ports, const std::string& portsproblem = std::string(),
                   const std::vector<std::string>& audiodrivers = {}, QWidget* parent = nullptr);

    QComboBox* outputbox() const { return output_; }
    QLineEdit* soundfontedit() const { return soundfont_; }
    QPushButton* soundfontbrowsebutton() const { return soundfontbrowse_; }
    QComboBox* audiodriverbox() const { return audiodriver_; }
    // Why no port is listed; null when ports are.
    QLabel* portsnote() const { return portsnote_; }

    // Takes the choice and the program's fields and ends with OK.
    void accept() override;

    PlayerChoice chosenplayer;

private:
    void outputchanged();
    void browsesoundfont();

    QComboBox* output_ = nullptr;
    QLineEdit* soundfont_ = nullptr;
    QPushButton* soundfontbrowse_ = nullptr;
    QComboBox* audiodriver_ = nullptr;
    QLabel* portsnote_ = nullptr;
};

class CMidiSequencerDlg : public CMidiProgramDlg {
    Q_OBJECT

public:
    CMidiSequencerDlg(const std::string& program, const std::string& arguments, QWidget* parent = nullptr);
};
