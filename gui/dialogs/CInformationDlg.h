#pragma once
// Dialog 150: a heading over a long text to read, such as the report of the suitability check.

#include <string>

#include "gui/dialogs/CVelmoraDialog.h"

class QLabel;
class QPlainTextEdit;

class CInformationDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    explicit CInformationDlg(QWidget* parent = nullptr);

    // Set before the dialog is shown; a title that is not empty replaces the caption.
    std::string titletext;
    std::string headingtext;
    std::string bodytext;

    QLabel* heading() const { return heading_; }
    QPlainTextEdit* text() const { return text_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* heading_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};
