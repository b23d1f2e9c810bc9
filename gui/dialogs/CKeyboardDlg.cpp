/*
 * Follows the name as it is typed: each change runs refresh(), which works out the path of the
 * description file, tries to open it and shows both results. name() returns the text as it stands,
 * even when no description was found for it. path() and availability() read the labels back, so
 * they give what the last refresh() showed.
 */
#include "gui/dialogs/CKeyboardDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/app/UiText.h"
#include "keyboard/KeyboardCatalog.h"
#include "keyboard/KeyboardDescription.h"
#include "keyboard/ResourcePath.h"
#include "text/TextIds.h"

CKeyboardDlg::CKeyboardDlg(const std::string& name, QWidget* parent)
    : CVelmoraDialog(141, uitext("keyboard.caption"), parent) {
    edit_ = new QLineEdit(qtext(name), this);
    edit_->setObjectName("ctl1019");
    edit_->setWhatsThis(uitext("help.keyboard.name"));
    path_ = new QLabel(this);
    path_->setObjectName("ctl1020");
    path_->setTextFormat(Qt::PlainText);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path_->setWhatsThis(uitext("help.keyboard.file"));
    availability_ = new QLabel(this);
    availability_->setObjectName("ctl1021");
    availability_->setWhatsThis(uitext("help.keyboard.availability"));
    // Which names the resource folder describes, so that nobody has to guess them.
    std::string names;
    // The separator is left out while the list is still empty, so "a" and "b" give "a, b".
    for (const std::string& keyboard : availablekeyboards()) names += (names.empty() ? "" : ", ") + keyboard;
    known_ = new QLabel(uiformat("keyboard.known", {names}), this);
    known_->setObjectName("known");
    known_->setWordWrap(true);
    known_->setAccessibleName(known_->text());

    auto* form = new QFormLayout;
    form->addRow(makelabel(uitext("keyboard.name"), edit_), edit_);
    form->addRow(makelabel(uitext("keyboard.file"), path_), path_);
    form->addRow(QString(), availability_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(known_);
    layout->addWidget(makebuttons());
    connect(edit_, &QLineEdit::textChanged, this, &CKeyboardDlg::refresh);
    // The name was set before the signal was connected, so the first state has to be shown by a
    // direct call, once all the labels exist.
    refresh();
    setMinimumWidth(460);
}

std::string CKeyboardDlg::name() const {
    return stdtext(edit_->text());
}

QString CKeyboardDlg::path() const {
    return path_->text();
}

QString CKeyboardDlg::availability() const {
    return availability_->text();
}

void CKeyboardDlg::refresh() {
    const std::string file = keyboardpath(name());
    const KeyboardDescription description(file);
    // A file that opens but yields no keyboard name counts as not available too.
    const bool available = description.isopen() && !description.keyboardname().empty();
    path_->setText(qtext(file));
    // With an empty path the row's own label text is used, so that the accessible name is not
    // empty.
    path_->setAccessibleName(qtext(file).isEmpty() ? plaintext(uitext("keyboard.file")) : qtext(file));
    availability_->setText(available ? uitext(TextId::availableword)
                                     : uitext(TextId::notword) + " " + uitext(TextId::availableword));
    availability_->setAccessibleName(availability_->text());
}
