#pragma once
// Dialog 170, the arranger of one slot: the style of the open style file played to a chord chart, as the
// keyboard plays it (arranger/). The chart is checked as it is typed; "Abspielen" plays it on the output
// the player dialog chose, or, with a MIDI input chosen, the accompaniment follows the chords played
// there below the split point. While it plays, the section buttons switch to a section at the next bar:
// the chart's song goes on from there with the section asked for, the live accompaniment as a program
// change from the keyboard would switch it. "Als MIDI
// speichern" and "Als WAV speichern" write the song. The style is read when the dialog opens; nothing
// is written but the files asked for.

#include <memory>
#include <string>
#include <vector>

#include "arranger/ArrangerStyle.h"
#include "arranger/SongPlan.h"
#include "gui/dialogs/CVelmoraDialog.h"

class CVelmoraDoc;
class LiveArranger;
class MidiOutput;
class PortInput;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class SongPlayer;

class CArrangerDlg : public CVelmoraDialog {
    Q_OBJECT

public:
    CArrangerDlg(CVelmoraDoc& document, int slot, QWidget* parent = nullptr);
    ~CArrangerDlg() override;

    QPlainTextEdit* chart() const { return chart_; }
    QLabel* status() const { return status_; }
    // The song of the chart as it stands; false when the chart or the style cannot make one.
    bool song(ArrangedSong& song, const std::string& keyboard, MessageList& messages, SongPlan* plan = nullptr);
    bool saveas(bool wav, const QString& path, MessageList& messages);

private:
    void checkchart();
    void play();
    void stop();
    void save(bool wav);
    void section(int variation);
    const ArrangerStyle* style(const std::string& keyboard, MessageList& messages);

    CVelmoraDoc& document_;
    int slot_;
    QPlainTextEdit* chart_ = nullptr;
    QLabel* status_ = nullptr;
    QSpinBox* tempo_ = nullptr;
    QComboBox* input_ = nullptr;
    QSpinBox* split_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* savemidi_ = nullptr;
    QPushButton* savewav_ = nullptr;
    std::vector<QPushButton*> sections_;
    // The style as read for each keyboard asked for (the built-in synthesizer's General MIDI, the
    // keyboard of the files).
    std::vector<std::pair<std::string, std::unique_ptr<ArrangerStyle>>> styles_;
    ArrangedSong playing_;
    SongPlan playingplan_;
    const ArrangerStyle* playingstyle_ = nullptr;
    // Declared after what they borrow, so that they stop before it goes.
    std::unique_ptr<MidiOutput> output_;
    std::unique_ptr<SongPlayer> player_;
    std::unique_ptr<LiveArranger> live_;
    std::unique_ptr<PortInput> inputport_;
};
