#pragma once
// Dialog 141: the name of a keyboard not in the submenu. It shows the description file that name
// stands for and whether that file describes a keyboard; the name is taken as typed, also when not.

#include <string>

#include "gui/dialogs/CVelmoraDialog.h"

class QLabel;
class QLineEdit;

class CKeyboardDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    CKeyboardDlg(const std::string& name, QWidget* parent = nullptr);

    std::string name() const;
    // What the dialog shows for the name in the field now.
    QString path() const;
    QString availability() const;
    QLineEdit* nameedit() const { return edit_; }

private:
    // Applied when the dialog opens and after every change of the field.
    void refresh();

    QLineEdit* edit_ = nullptr;
    QLabel* path_ = nullptr;
    QLabel* availability_ = nullptr;
    QLabel* known_ = nullptr;
};
