#pragma once
// The main view: the four slots of the style file side by side with their variant MIDI files, the
// arrows that convert between them for the selected slot, and three information lines above. It owns
// no data: everything it shows comes from the document and the application's settings, and it is
// laid out by its own rule (pixels are Qt's device-independent pixels).
//
// Every text is a label at its place rather than paint, so that screen readers find it; every control
// has an accessible name and a "What's this?" text.

#include <QIcon>
#include <QWidget>
#include <array>

#include "gui/app/DocumentObserver.h"
#include "vocabulary/StyleVocabulary.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class CVelmoraApp;
class CVelmoraDoc;
class SlotPlayback;

class CVelmoraView : public QWidget, public DocumentObserver {
    Q_OBJECT

public:
    // The form's number and the numbers of its controls, which name them (objectName "ctl<number>")
    // and make up their help contexts.
    static constexpr int formnumber = 143;
    static constexpr int radiofirst = 101;
    static constexpr int tomidifirst = 105;
    static constexpr int tostylefirst = 109;
    static constexpr int stylefirst = 113;
    static constexpr int midifirst = 117;
    // The help context of the form itself.
    static constexpr int formhelpcontext = 2 * 65536 + formnumber;

    CVelmoraView(CVelmoraDoc& document, CVelmoraApp& app, QWidget* parent = nullptr);
    ~CVelmoraView() override;

    // The document changed: selection, button texts, lines.
    void OnUpdate() override;
    // Another file: what played from the one before stops, so that no sound is left without its button.
    void pathchanged() override;
    // While a job runs, the controls are disabled.
    void jobchanged() override;
    // Selects slot nStyle (0 outside 0 to 3): its radio button, and its pair of arrows is the one shown.
    void SelectStyle(int nStyle);
    // The help context of what lies under `point` (in the view's coordinates): one of the controls,
    // the form, or 0 outside it.
    int helpcontext(const QPoint& point) const;

    QRadioButton* radiobutton(int slot) const { return radio_[static_cast<size_t>(slot)]; }
    QPushButton* stylebutton(int slot) const { return style_[static_cast<size_t>(slot)]; }
    QPushButton* tomidibutton(int slot) const { return tomidi_[static_cast<size_t>(slot)]; }
    QPushButton* tostylebutton(int slot) const { return tostyle_[static_cast<size_t>(slot)]; }
    QPushButton* midibutton(int slot) const { return midi_[static_cast<size_t>(slot)]; }
    // Plays Var1 CV1 of the slot from the style file until pressed again (left of the slot's row).
    QPushButton* playbutton(int slot) const { return play_[static_cast<size_t>(slot)]; }
    // What plays slots for the window: these buttons and the style library.
    SlotPlayback& slotplayback() { return *playback_; }
    // Lines 1 to 3 above the slots.
    QLabel* line(int n) const { return lines_[static_cast<size_t>(n - 1)]; }
    QLabel* stylelabel() const { return stylelabel_; }
    QLabel* midilabel() const { return midilabel_; }
    QLabel* midiinfo(int slot) const { return midiinfo_[static_cast<size_t>(slot)]; }
    QLabel* styleinfo(int slot) const { return styleinfo_[static_cast<size_t>(slot)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The rows of slots for the current size.
    void layoutcontrols();
    // The three lines and the labels around the buttons, from the document and the file as it is now.
    void refreshtexts();
    void placelabels();
    // The play buttons' states from what plays.
    void showplaying();

    CVelmoraDoc& document_;
    CVelmoraApp& app_;
    QButtonGroup* radiogroup_ = nullptr;
    std::array<QRadioButton*, styleslots> radio_{};
    std::array<QPushButton*, styleslots> style_{};
    std::array<QPushButton*, styleslots> tomidi_{};
    std::array<QPushButton*, styleslots> tostyle_{};
    std::array<QPushButton*, styleslots> midi_{};
    std::array<QPushButton*, styleslots> play_{};
    // The play and stop icons, made once for the style in use: the style draws them anew at each call,
    // which cost more than the rest of a view update.
    QIcon playicon_;
    QIcon stopicon_;
    void makeplayicons();
    SlotPlayback* playback_ = nullptr;
    std::array<QLabel*, 3> lines_{};
    QLabel* stylelabel_ = nullptr;
    QLabel* midilabel_ = nullptr;
    std::array<QLabel*, styleslots> midiinfo_{};
    std::array<QLabel*, styleslots> styleinfo_{};
};
