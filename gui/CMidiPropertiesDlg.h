#pragma once
// Dialog 131, the MIDI properties of one slot: the folder and the start of the names of its variant
// files, the grid of the 36 files (gui/VariantGrid.h: missing files leave holes, "*" marks a file that
// holds nothing to play), and what a variant button does with its file: play it with the MIDI player
// or edit it with the MIDI sequencer (gui/ExternalProgram.h). "Bearbeiten" opens the preparation of
// the files, "Testen" checks them. OK makes the prefix the slot's and writes it to the settings at
// once; no style file is needed.

#include <string>

#include "gui/CVelmoraDialog.h"

class CVelmoraDoc;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VariantGrid;

class CMidiPropertiesDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    CMidiPropertiesDlg(CVelmoraDoc& document, int slot, QWidget* parent = nullptr);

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

    void accept() override;
    void reject() override;

    std::string m_strDirectory;
    std::string m_strPrefix;
    std::string m_strExample;
    // 0: a variant button plays its file, 1: it edits it.
    int m_nAction = 0;

protected:
    // What a variant button does with its file.
    virtual void playvariant(const std::string& file);
    virtual void editvariant(const std::string& file);

private:
    void readcontrols();
    void showmembers();
    void edited();
    void browse();
    void variantpressed(int variant);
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
};
