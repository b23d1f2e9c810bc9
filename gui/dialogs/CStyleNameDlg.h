#pragma once
// Dialog 151: the style name the variant files are to carry; at most ten bytes, which is what a style
// holds.

#include <string>

#include "gui/dialogs/CVelmoraDialog.h"

class DocumentHost;
class QLineEdit;

class CStyleNameDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    static constexpr int maxname = 10;

    CStyleNameDlg(DocumentHost& host, const std::string& name, QWidget* parent = nullptr);
    QLineEdit* nameedit() const { return edit_; }

    // A longer name is refused with a message and the dialog stays open.
    void accept() override;

    std::string m_strName;

private:
    DocumentHost& host_;
    QLineEdit* edit_ = nullptr;
};
