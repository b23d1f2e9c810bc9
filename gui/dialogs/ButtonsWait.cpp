/*
 * Holds the buttons it disabled through QPointer, so one deleted while the job runs reads as null
 * and is skipped afterwards.
 */
#include "gui/dialogs/ButtonsWait.h"

#include <QWidget>

ButtonsWait::ButtonsWait(QWidget* window) {
    if (window == nullptr) return;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isEnabled()) continue;
        button->setEnabled(false);
        disabled_.emplace_back(button);
    }
}

ButtonsWait::~ButtonsWait() {
    for (const QPointer<QPushButton>& button : disabled_)
        if (button) button->setEnabled(true);
}
