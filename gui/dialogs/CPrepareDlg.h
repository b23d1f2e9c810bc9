#pragma once
// Dialog 144: the preparation of the variant files of a slot before they are packed. The three lists
// choose the files and channels (tools/PreparationTarget.h), each button runs one editing tool over
// them through ApplyToVariants, after its question or its dialog: all selected files change or none,
// and a failure names the file (message 57709). The dialog stays open for any number of runs.
// Without being shown, the same object runs the suitability check of the MIDI properties' "Testen".

#include <QPushButton>
#include <string>

#include "gui/dialogs/CVelmoraDialog.h"
#include "tools/PreparationTarget.h"

class CVelmoraDoc;
class QComboBox;
class VariantOperation;

class CPrepareDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    CPrepareDlg(CVelmoraDoc& document, const std::string& prefix, QWidget* parent = nullptr);

    // All 36 files, whatever the lists say: the report in the information dialog, or message 57712
    // when there is nothing to report.
    void SuitabilityCheck();

    QComboBox* channelbox() const { return channels_; }
    QComboBox* variationbox() const { return variations_; }
    QComboBox* chordvariationbox() const { return chordvariations_; }
    QPushButton* button(int control) const { return findChild<QPushButton*>(QString("ctl%1").arg(control)); }
    // The files the current selections choose.
    PreparationTarget target() const;

    // The buttons 1047 to 1053.
    void removecontrollers();
    void removeprograms();
    void renumberchannels();
    void changetempo();
    void changename();
    void replacenotes();
    void changelengths();

    // What the last run did: files read, files changed; -1 before the first.
    int processedcount = -1;
    int changedcount = -1;

    std::string m_strPrefix;
    int m_nVariation = 0;
    int m_nChordVariation = 0;
    int m_nChannel = 0;

private:
    // The lists' selections into the members.
    void takeselections();
    // Runs the operation over the chosen files and tells what went wrong, or that there was no file;
    // true when it went through.
    bool run(VariantOperation& operation, const PreparationTarget& target, bool copyback);
    // The window the dialogs and messages of a run belong to: this one, or its parent while it is
    // not shown.
    QWidget* owner();

    CVelmoraDoc& document_;
    QComboBox* channels_ = nullptr;
    QComboBox* variations_ = nullptr;
    QComboBox* chordvariations_ = nullptr;
};
