#pragma once
// Dialog 100: the program's icon, name and version.

#include "gui/CVelmoraDialog.h"

class QLabel;

class CAboutDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // "1.07".
    static QString versiontext();
    QLabel* versionlabel() const { return version_; }

private:
    QLabel* version_ = nullptr;
};
