#pragma once
// Dialog 149: a tempo from 40 to 240 beats per minute, for the dialogs that change a tempo.

#include "gui/dialogs/CVelmoraDialog.h"
#include "vocabulary/StyleVocabulary.h"

class QComboBox;

class CTempoDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    static constexpr int mintempo = stylemintempo;
    static constexpr int maxtempo = stylemaxtempo;

    explicit CTempoDlg(QWidget* parent = nullptr);
    // Presets the list: a tempo outside 40 to 240 selects the nearest end.
    void settempo(int tempo);
    // The chosen tempo.
    int tempo() const;
    QComboBox* list() const { return list_; }

    // Takes the list's choice and ends the dialog with OK.
    void accept() override;

    // The list's index: tempo - 40; 80 (120 beats per minute) at construction.
    int m_nTempoIndex = 80;

private:
    QComboBox* list_ = nullptr;
};
