#pragma once
// Dialog 131, the MIDI properties of one slot: the folder and the start of the names of its variant
// files, the grid of the 36 files (gui/widgets/VariantGrid.h: missing files leave holes, "*" marks a file that
// holds nothing to play), and what a variant button does with its file: play it with the MIDI player
// or edit it with the MIDI sequencer (gui/app/ExternalProgram.h). Where the player dialog chose the
// built-in synthesizer or a MIDI output port, a variant plays here in a loop until stopped: a click on
// the playing variant, on another one (which then plays), on "Stopp" or the space bar stops it, and so
// does closing the dialog. Beside the grid a picture shows the variant under the mouse, else the one
// last clicked. "Bearbeiten" opens the preparation of the files, "Testen" checks them. OK makes the
// prefix the slot's and writes it to the settings at once; no style file is needed.

#include <memory>
#include <string>

#include "gui/dialogs/CVelmoraDialog.h"

class CVelmoraDoc;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShortcut;
class VariantGrid;
class VariantPlayback;
class VariantRollView;

class CMidiPropertiesDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    CMidiPropertiesDlg(CVelmoraDoc& document, int slot, QWidget* parent = nullptr);
    ~CMidiPropertiesDlg() override;

    // The folder, a '/' (unless the folder ends in one) and the prefix; an empty folder becomes the
    // current working directory first.
    std::string GetFullPrefix();
    // "z.B. " and the names of three variant files; `fromcontrols` reads the fields first and shows
    // the text.
    void UpdateExample(bool fromcontrols);
    // A file chosen with "Durchsuchen": one whose name ends in a variant code and ".mid" (in any
    // case) gives the folder and the prefix; any other shows message 59142 and changes nothing.
    bool takevariantfile(const std::string& path);

    QLineEdit* directoryedit() const { return directory_; }
    QLineEdit* prefixedit() const { return prefix_; }
    QLabel* examplelabel() const { return example_; }
    QRadioButton* playbutton() const { return play_; }
    QRadioButton* editbutton() const { return edit_; }
    QPushButton* browsebutton() const { return browse_; }
    QPushButton* modifybutton() const { return modify_; }
    QPushButton* checkbutton() const { return check_; }
    VariantGrid* grid() const { return grid_; }
    QPushButton* stopbutton() const { return stop_; }
    VariantRollView* roll() const { return roll_; }
    QPushButton* savepicturebutton() const { return savepicture_; }

    // The variant that plays (-1: none), and the one the picture shows (-1: none yet).
    int playingvariant() const;
    int shownvariant() const { return shown_; }
    // Shows a variant's file in the picture, as a click on its button does: the mouse over another
    // button shows that one while it is there.
    void showvariant(int variant);
    // Ends the playing; every note is released.
    void stopplaying();

    void accept() override;
    void reject() override;
    // Every way the dialog ends stops the playing.
    void done(int result) override;

    std::string directorytext;
    std::string m_strPrefix;
    std::string exampletext;
    // 0: a variant button plays its file, 1: it edits it.
    int variantaction = 0;

private:
    // What a variant button does with its file.
    void playvariant(int variant, const std::string& file);
    void editvariant(const std::string& file);
    // The grid's mark of the playing variant (-1: none), and the ways to stop it while one plays.
    void showplaying(int variant);
    // The folder (before the last '/', none without one) and the prefix after it.
    void splitprefix(const std::string& full);
    void readcontrols();
    void showmembers();
    void edited();
    void browse();
    void variantpressed(int variant);
    void varianthovered(int variant);
    // The picture of a variant (-1: none) unless it shows already.
    void display(int variant);
    std::string variantfile(int variant);
    // The picture of a variant's file, or what keeps it from being shown.
    void drawvariant(int variant);
    void savepicture();
    void modify();
    void check();

    CVelmoraDoc& document_;
    int slot_;
    QLineEdit* directory_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QLabel* example_ = nullptr;
    QRadioButton* play_ = nullptr;
    QRadioButton* edit_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* check_ = nullptr;
    VariantGrid* grid_ = nullptr;
    QPushButton* stop_ = nullptr;
    QShortcut* spacestop_ = nullptr;
    VariantRollView* roll_ = nullptr;
    QPushButton* savepicture_ = nullptr;
    std::unique_ptr<VariantPlayback> playback_;
    int shown_ = -1;
    int clicked_ = -1;
};
