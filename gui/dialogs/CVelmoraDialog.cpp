/*
 * Gives dialogs their common identity, help keys and control factories. The constructor sets names
 * and shortcuts; a derived constructor then calls the make functions and puts what they return
 * into its own layout. The controls are created as children of the dialog, so Qt deletes them with
 * it. The button pointers stay null until makebuttons() has run.
 */
#include "gui/dialogs/CVelmoraDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QWhatsThis>

#include "gui/app/UiText.h"
#include "gui/widgets/HelpWindow.h"

CVelmoraDialog::CVelmoraDialog(int number, const QString& caption, QWidget* parent) : QDialog(parent), number_(number) {
    // The same string as helptopic() returns: number 137 gives "dlg137" for both, so the object
    // name is also the help topic.
    setObjectName(QString("dlg%1").arg(number));
    setWindowTitle(caption);
    setAccessibleName(caption);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { HelpWindow::showtopic(helptopic()); });
    auto* whatsthis = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
    connect(whatsthis, &QShortcut::activated, this, [] { QWhatsThis::enterWhatsThisMode(); });
}

QDialogButtonBox* CVelmoraDialog::makebuttons(bool cancel) {
    auto* box = new QDialogButtonBox(this);
    box->setObjectName("buttons");
    box->setAccessibleName(plaintext(uitext("button.ok")));
    ok_ = box->addButton(uitext("button.ok"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName("ok");
    ok_->setAccessibleName(plaintext(uitext("button.ok")));
    ok_->setDefault(true);
    // accept() is virtual, so a derived dialog's override, such as the one in
    // CVariantPropertiesDlg, runs on this click.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // Without a Cancel button cancelbutton() stays null, so a caller has to check it; Escape still
    // rejects the dialog through QDialog.
    if (cancel) {
        cancel_ = box->addButton(uitext("button.cancel"), QDialogButtonBox::RejectRole);
        cancel_->setObjectName("cancel");
        cancel_->setAccessibleName(plaintext(uitext("button.cancel")));
        connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    }
    return box;
}

QLabel* CVelmoraDialog::makelabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, this);
    label->setAccessibleName(plaintext(text));
    if (buddy != nullptr) {
        label->setBuddy(buddy);
        // A name the buddy already has is kept, so a control that needs a different one must get
        // it before its label is made.
        if (buddy->accessibleName().isEmpty()) buddy->setAccessibleName(plaintext(text));
    }
    return label;
}

QPushButton* CVelmoraDialog::makebutton(int control, const QString& text, const QString& help) {
    return makebutton(QString("ctl%1").arg(control), text, help);
}

QPushButton* CVelmoraDialog::makebutton(const QString& name, const QString& text, const QString& help) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAccessibleName(plaintext(text));
    // Qt turns autoDefault on for push buttons in a dialog, and a focused one would then act as
    // the default in place of OK.
    button->setAutoDefault(false);
    if (!help.isEmpty()) button->setWhatsThis(help);
    return button;
}

// No accessible name is set here; passing the list to makelabel() as the buddy supplies it.
QComboBox* CVelmoraDialog::makecombo(int control, const QStringList& items, const QString& help) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString("ctl%1").arg(control));
    combo->addItems(items);
    if (!help.isEmpty()) combo->setWhatsThis(help);
    return combo;
}
