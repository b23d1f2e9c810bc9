#pragma once
// Dialog 138, the properties of one variant of a slot: its name, its key (read and written in place)
// and its length in measures, with a picture of the variant drawn straight from the slot (nothing is
// extracted), which can be saved as a PNG file.

#include <string>

#include "gui/dialogs/CVelmoraDialog.h"
#include "gui/dialogs/StyleFieldAccess.h"

class CVelmoraDoc;
class QComboBox;
class QLabel;
class QPushButton;
class VariantRollView;

class CVariantPropertiesDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    // variant: 0 to 35.
    CVariantPropertiesDlg(CVelmoraDoc& document, int slot, int variant, QWidget* parent = nullptr);

    QComboBox* keybox() const { return keybox_; }
    QLabel* namelabel() const { return name_; }
    QLabel* lengthlabel() const { return length_; }
    QLabel* meterlabel() const { return meter_; }
    VariantRollView* roll() const { return roll_; }
    QPushButton* savepicturebutton() const { return savepicture_; }

    void accept() override;

    int shownvariantindex = 0;
    // The index of the key list: tonic x 2 + minor flag.
    int keyindex = 0;
    std::string lengthtext;
    std::string metertext;
    std::string m_strName;

private:
    void savepicture();

    StyleFieldAccess fields_;
    int variation_ = 0;
    int chordvariation_ = 0;
    QComboBox* keybox_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* length_ = nullptr;
    QLabel* meter_ = nullptr;
    VariantRollView* roll_ = nullptr;
    QPushButton* savepicture_ = nullptr;
};
