#pragma once
// Dialog 130, the style properties of one slot: its name and tempo, and the buttons to the chord
// variation table, the variants, the programs and mix and the style parameters, each of which writes
// its own changes when it ends with OK. This dialog renames the style through the document and writes
// the tempo in place when it ends with OK; Cancel writes nothing of its own.

#include <string>

#include "gui/dialogs/CVelmoraDialog.h"

class CVelmoraDoc;
class QLineEdit;
class QPushButton;

class CStylePropertiesDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    // A style name is ten bytes in the file.
    static constexpr int maxname = 10;

    CStylePropertiesDlg(CVelmoraDoc& document, int slot, QWidget* parent = nullptr);

    QLineEdit* nameedit() const { return name_; }
    QPushButton* tempobutton() const { return tempobutton_; }

    // Reads the name (a longer one keeps the dialog open with a message), renames, writes a changed
    // tempo, then ends with OK.
    void accept() override;

    std::string m_strName;
    int tempovalue = 120;

private:
    void choosetempo();
    void showtempo();

    CVelmoraDoc& document_;
    int slot_;
    // What the name field showed at the start: left so, the name keeps the file's own bytes.
    QString shownname_;
    bool readok_ = false;
    int readtempo_ = 120;
    QLineEdit* name_ = nullptr;
    QPushButton* tempobutton_ = nullptr;
};
