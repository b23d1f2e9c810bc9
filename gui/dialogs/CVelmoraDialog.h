#pragma once
// What every dialog of the program has: its number, which names its help topic ("dlg" + number), F1
// for that topic and Shift+F1 for "What's this?", OK and Cancel buttons in the words of the chosen set,
// and an accessible name for each of its controls. Controls are named "ctl" + their number.

#include <QDialog>
#include <QStringList>

#include "gui/dialogs/DialogAnswers.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;

class CVelmoraDialog : public QDialog {
    Q_OBJECT

public:
    CVelmoraDialog(int number, const QString& caption, QWidget* parent);
    QString helptopic() const { return QString("dlg%1").arg(number_); }
    QPushButton* okbutton() const { return ok_; }
    QPushButton* cancelbutton() const { return cancel_; }

    // A dialog that another one opens runs through here, and so does the choice of a file: the user
    // answers, or a test does (gui/dialogs/DialogAnswers.h).
    static int runmodal(QDialog& dialog) { return DialogAnswers::current().run(dialog); }
    static QString choosefile(const FileRequest& request) { return DialogAnswers::current().file(request); }

protected:
    // OK (the default button) and, with `cancel`, "Abbrechen"; both end the dialog.
    QDialogButtonBox* makebuttons(bool cancel = true);
    // A label for `buddy` whose text (with its mnemonic) also names the buddy for screen readers.
    QLabel* makelabel(const QString& text, QWidget* buddy);
    // A push button named after its control number; it does not take Enter from the default button.
    QPushButton* makebutton(int control, const QString& text, const QString& help = QString());
    // The same for a button without a control number, named `name`.
    QPushButton* makebutton(const QString& name, const QString& text, const QString& help = QString());
    // A drop-down list named after its control number.
    QComboBox* makecombo(int control, const QStringList& items, const QString& help = QString());

private:
    int number_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
