#pragma once
// A slot of a style file heard without extracting it: Var1 CV1 of the slot, converted in memory and
// played in a loop until stopped, on the output the player dialog chose (the built-in synthesizer where
// it chose the external program, which needs a file). One slot plays at a time, for the whole window:
// the play buttons of the main view and the style library share it.

#include <QObject>
#include <memory>
#include <string>

#include "gui/app/VariantPlayback.h"

class CVelmoraApp;
class DocumentHost;

class SlotPlayback : public QObject {
    Q_OBJECT

public:
    SlotPlayback(CVelmoraApp& app, DocumentHost& host, QObject* parent = nullptr);
    ~SlotPlayback() override;

    // Stops what plays and plays the slot; false (the message shown) when it cannot be played.
    bool play(const std::string& stylefile, int slot);
    void stop();
    // Plays the slot, or stops it when it is the one that plays.
    void toggle(const std::string& stylefile, int slot);
    bool isplaying(const std::string& stylefile, int slot) const;
    bool isplaying() const { return slot_ >= 0; }

signals:
    // Something started or stopped playing.
    void changed();

private:
    CVelmoraApp& app_;
    DocumentHost& host_;
    // Made for the outputs the application has at the time of playing (tests and pictures put their own
    // in place after the window is made).
    std::unique_ptr<VariantPlayback> playback_;
    PlayerOutputs* outputs_ = nullptr;
    std::string file_;
    int slot_ = -1;
};
