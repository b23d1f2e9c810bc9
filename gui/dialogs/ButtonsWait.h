#pragma once
// While a job runs from a dialog, the dialog's buttons wait for it, as the main window's commands do:
// the enabled push buttons of `window` are disabled for the lifetime of the object and then enabled
// again. Those that were disabled already stay so. A null window is nothing to do.

#include <QPointer>
#include <QPushButton>
#include <vector>

class QWidget;

class ButtonsWait {
public:
    explicit ButtonsWait(QWidget* window);
    ~ButtonsWait();
    ButtonsWait(const ButtonsWait&) = delete;
    ButtonsWait& operator=(const ButtonsWait&) = delete;

private:
    std::vector<QPointer<QPushButton>> disabled_;
};
