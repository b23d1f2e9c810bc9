#pragma once
// Dialog 100: the program's icon, name, version and licence.

#include "gui/dialogs/CVelmoraDialog.h"

class QLabel;

class CAboutDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // The build's version, "1.07".
    static QString versiontext();
    QLabel* versionlabel() const { return version_; }
    QLabel* licencelabel() const { return licence_; }

private:
    QLabel* version_ = nullptr;
    QLabel* licence_ = nullptr;
};
