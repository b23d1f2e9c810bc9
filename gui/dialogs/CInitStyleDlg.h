#pragma once
// Dialog 140: the initialisation style new style files are made from. Nothing is validated: a wrong
// path shows when the next style file is made.

#include <string>

#include "gui/dialogs/CVelmoraDialog.h"

class QLineEdit;
class QPushButton;

class CInitStyleDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    CInitStyleDlg(const std::string& path, QWidget* parent = nullptr);

    std::string path() const;
    QLineEdit* pathedit() const { return edit_; }
    QPushButton* browsebutton() const { return browse_; }

private:
    // An open-file dialog for style files; its choice goes into the field.
    void browse();

    QLineEdit* edit_ = nullptr;
    QPushButton* browse_ = nullptr;
};
