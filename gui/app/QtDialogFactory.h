#pragma once
// The dialogs as the program shows them: Qt's file dialogs and this program's own, over the main window.

#include "gui/app/DialogFactory.h"

class QWidget;
class CVelmoraApp;

class QtDialogFactory : public DialogFactory {
public:
    QtDialogFactory(CVelmoraApp& app, QWidget* parent) : app_(app), parent_(parent) {}

    std::string newstylefile() override;
    std::string openstylefile() override;
    std::string savestylefile(const std::string& current) override;
    bool keyboard(std::string& name) override;
    bool initstyle(std::string& path) override;
    void about() override;
    // The choice of the player and the sequencer is written to the settings when it ends with OK.
    bool styleproperties(CVelmoraDoc& document, int slot) override;
    bool midiproperties(CVelmoraDoc& document, int slot) override;
    bool midiplayer() override;
    bool midisequencer() override;

protected:
    CVelmoraApp& app_;
    QWidget* parent_;
};
