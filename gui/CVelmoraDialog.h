#pragma once
// What every dialog of the program has: its number, which names its help topic ("dlg" + number), F1
// for that topic and Shift+F1 for "What's this?", OK and Cancel buttons in the words of the chosen set,
// and an accessible name for each of its controls.

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;

class CVelmoraDialog : public QDialog {
    Q_OBJECT

public:
    CVelmoraDialog(int number, const QString& caption, QWidget* parent);
    int dialognumber() const { return number_; }
    QString helptopic() const { return QString("dlg%1").arg(number_); }
    QPushButton* okbutton() const { return ok_; }
    QPushButton* cancelbutton() const { return cancel_; }

protected:
    // OK (the default button) and, with `cancel`, "Abbrechen"; both end the dialog.
    QDialogButtonBox* makebuttons(bool cancel = true);
    // A label for `buddy` whose text (with its mnemonic) also names the buddy for screen readers.
    QLabel* makelabel(const QString& text, QWidget* buddy);

private:
    int number_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
