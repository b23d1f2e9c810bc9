/*
 * Lets the user set a change of note lengths as one number with a mode, and a range of lengths
 * beside it. Mode and value live in m_nMode and m_nValue; the radio buttons, the arrows and valid
 * typing update them and then call showvalue, which rewrites the controls from these two members.
 * The range fields are left alone until accept turns them into numbers. A caller opens the dialog
 * modally and reads the public members once it was accepted.
 */
#include "gui/dialogs/CNoteLengthDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/UiText.h"
#include "text/TextFormat.h"

namespace {

// Blanks, the digits and blanks again: the digits, else nothing.
bool digitsof(const QString& text, int64_t& value) {
    // Blanks go out wherever they stand, so "1 000" reads as 1000. When the result is false, value
    // is untouched and the caller sets the default.
    QString digits = text;
    digits.remove(' ');
    if (digits.isEmpty()) return false;
    for (const QChar c : digits)
        if (c < '0' || c > '9') return false;
    // More digits than any length has mean no limit either way.
    bool ok = false;
    // Twelve digits fit into 64 bits, so this conversion cannot overflow. "3000000000" has ten
    // digits and is cut to 2147483647; thirteen digits give that limit by their count alone.
    const qulonglong number = digits.right(12).toULongLong(&ok);
    value = ok && digits.size() <= 12 ? static_cast<int64_t>(std::min<qulonglong>(number, CNoteLengthDlg::nolimit))
                                      : CNoteLengthDlg::nolimit;
    return true;
}

}  // namespace

CNoteLengthDlg::CNoteLengthDlg(QWidget* parent) : CVelmoraDialog(158, uitext("notelength.caption"), parent) {
    percent_ = new QRadioButton(uitext("notelength.percent"), this);
    percent_->setObjectName("ctl1079");
    percent_->setAccessibleName(plaintext(percent_->text()));
    percent_->setWhatsThis(uitext("help.notelength.percent"));
    increment_ = new QRadioButton(uitext("notelength.increment"), this);
    increment_->setObjectName("ctl1080");
    increment_->setAccessibleName(plaintext(increment_->text()));
    increment_->setWhatsThis(uitext("help.notelength.increment"));
    // The group's ids are the mode constants, so idClicked hands modechosen its mode directly.
    auto* modes = new QButtonGroup(this);
    modes->addButton(percent_, percentmode);
    modes->addButton(increment_, incrementmode);
    percent_->setChecked(true);

    value_ = new QLineEdit(this);
    value_->setObjectName("ctl1088");
    value_->setAccessibleName(uitext("notelength.value"));
    value_->setWhatsThis(uitext("help.notelength.value"));
    value_->setMaximumWidth(90);
    // The up-down control: two arrows beside the value.
    auto* updown = new QWidget(this);
    updown->setObjectName("ctl1081");
    updown->setAccessibleName(uitext("notelength.updown"));
    up_ = new QToolButton(updown);
    up_->setObjectName("up");
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    up_->setAccessibleName(uitext("notelength.up"));
    down_ = new QToolButton(updown);
    down_->setObjectName("down");
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    down_->setAccessibleName(uitext("notelength.down"));
    auto* arrows = new QVBoxLayout(updown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    for (QToolButton* arrow : {up_, down_}) arrow->setFixedSize(20, 13);

    // Both texts hold their defaults from the header by now: the lower field opens with 0, the
    // upper one empty.
    min_ = new QLineEdit(qtext(mintext), this);
    min_->setObjectName("ctl1086");
    min_->setWhatsThis(uitext("help.notelength.min"));
    max_ = new QLineEdit(qtext(maxtext), this);
    max_->setObjectName("ctl1087");
    max_->setWhatsThis(uitext("help.notelength.max"));

    // idClicked and textEdited report only what the user does. That is why showvalue can set the
    // text and the buttons from inside these handlers without calling them again.
    connect(modes, &QButtonGroup::idClicked, this, &CNoteLengthDlg::modechosen);
    connect(value_, &QLineEdit::textEdited, this, &CNoteLengthDlg::typed);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });

    auto* valuerow = new QHBoxLayout;
    valuerow->addWidget(value_);
    valuerow->addWidget(updown);
    valuerow->addStretch(1);
    auto* range = new QHBoxLayout;
    range->addWidget(makelabel(uitext("notelength.min"), min_));
    range->addWidget(min_);
    range->addSpacing(12);
    range->addWidget(makelabel(uitext("notelength.max"), max_));
    range->addWidget(max_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(percent_);
    layout->addWidget(increment_);
    layout->addLayout(valuerow);
    layout->addSpacing(8);
    layout->addLayout(range);
    layout->addStretch(1);
    layout->addWidget(makebuttons());
    showvalue();
}

QString CNoteLengthDlg::valuetext() const {
    // Increment mode prints a sign for 0 and above too: 20 gives "+20" and 0 gives "+0". Both
    // forms match the pattern in typed, so a shown text can be edited further.
    return qtext(formattext(m_nMode == percentmode ? "%d%%" : "%+d", {m_nValue}));
}

void CNoteLengthDlg::showvalue() {
    value_->setText(valuetext());
    value_->setCursorPosition(static_cast<int>(value_->text().size()));
    percent_->setChecked(m_nMode == percentmode);
    increment_->setChecked(m_nMode == incrementmode);
}

void CNoteLengthDlg::step(int delta) {
    m_nValue += delta;
    // A percentage stops at 0, while an increment goes on below it: one step down from "+0" gives
    // "-1".
    if (m_nMode == percentmode && m_nValue < 0) m_nValue = 0;
    showvalue();
}

void CNoteLengthDlg::modechosen(int mode) {
    m_nMode = mode;
    // The number is carried over between the modes: "+20" becomes "20%", but "-20" becomes "0%".
    if (m_nMode == percentmode && m_nValue < 0) m_nValue = 0;
    showvalue();
}

void CNoteLengthDlg::typed(const QString& text) {
    // The groups are the sign, the digits and the percent sign. A lone "-" or an emptied field
    // does not match, which lets the user start a new number.
    static const QRegularExpression accepted("^ *([+-]?)([0-9]+) *(%?) *$");
    const QRegularExpressionMatch match = accepted.match(text);
    // Anything else stays as typed and changes nothing.
    if (!match.hasMatch()) return;
    const bool percent = !match.captured(3).isEmpty();
    bool ok = false;
    const QString digits = match.captured(2);
    int value = digits.size() <= 9 ? digits.toInt(&ok) : 0;
    // ok is still false for ten digits or more, which end here as 999999999; nine digits fit an
    // int.
    if (!ok) value = 999999999;
    // A minus counts only without a percent sign: "-50%" is taken as 50%.
    if (match.captured(1) == "-" && !percent) value = -value;
    m_nValue = value;
    // The percent sign alone decides the mode. Typing 5, 0 and % into an empty field shows "+5",
    // "+50" and then "50%".
    m_nMode = percent ? percentmode : incrementmode;
    showvalue();
}

void CNoteLengthDlg::accept() {
    mintext = stdtext(min_->text());
    maxtext = stdtext(max_->text());
    // The range is stored before the base class ends the dialog, because the caller reads it right
    // afterwards. Setting the fallback here also replaces the number of an earlier OK.
    if (!digitsof(min_->text(), minnotelength)) minnotelength = 0;
    if (!digitsof(max_->text(), maxnotelength)) maxnotelength = nolimit;
    CVelmoraDialog::accept();
}
