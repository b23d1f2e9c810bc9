/*
 * Edits two strings, a program and its arguments, and hands them back through public members. The
 * constructor fills the fields from the given strings, browse() changes the program field alone,
 * and accept() copies both fields into the members, so a cancelled dialog leaves them as they were
 * given. The player and the sequencer dialog differ only in the dialog number and the text keys
 * they pass on.
 */
#include "gui/CMidiProgramDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/UiText.h"

CMidiProgramDlg::CMidiProgramDlg(int number, const char* captionkey, const char* programkey, const char* notekey,
                                 const std::string& program, const std::string& arguments, QWidget* parent)
    : CVelmoraDialog(number, uitext(captionkey), parent), m_strProgram(program), m_strArguments(arguments) {
    program_ = new QLineEdit(qtext(program), this);
    program_->setObjectName("ctl1011");
    program_->setWhatsThis(uitext("help.program.program"));
    arguments_ = new QLineEdit(qtext(arguments), this);
    arguments_->setObjectName("ctl1010");
    arguments_->setWhatsThis(uitext("help.program.arguments"));
    browse_ = makebutton(1009, uitext("program.browse"), uitext("help.program.browse"));
    connect(browse_, &QPushButton::clicked, this, &CMidiProgramDlg::browse);
    auto* note = new QLabel(uitext(notekey), this);
    note->setObjectName("note");
    note->setWordWrap(true);
    // As plain text, a "<MIDI>" in the note is shown as written and not taken for a tag.
    note->setTextFormat(Qt::PlainText);
    note->setAccessibleName(note->text());

    auto* programrow = new QHBoxLayout;
    programrow->addWidget(program_, 1);
    programrow->addWidget(browse_);
    form_ = new QFormLayout;
    // The row is a layout of two widgets, so the label gets the edit field as its buddy and not
    // the button.
    form_->addRow(makelabel(uitext(programkey), program_), programrow);
    form_->addRow(makelabel(uitext("program.arguments"), arguments_), arguments_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addWidget(makebuttons());
    setMinimumWidth(520);
}

void CMidiProgramDlg::browse() {
    FileRequest request;
    request.parent = this;
    request.caption = windowTitle();
    request.filter = uitext("filter.programs");
    request.start = program_->text();
    const QString chosen = choosefile(request);
    // An empty result leaves the typed program as it is.
    if (!chosen.isEmpty()) program_->setText(chosen);
}

// The members are set before the base class ends the dialog, so the caller finds the new values as
// soon as it returns.
void CMidiProgramDlg::accept() {
    m_strProgram = stdtext(program_->text());
    m_strArguments = stdtext(arguments_->text());
    CVelmoraDialog::accept();
}

CMidiPlayerDlg::CMidiPlayerDlg(const std::string& program, const std::string& arguments, QWidget* parent)
    : CMidiProgramDlg(132, "player.caption", "player.program", "player.note", program, arguments, parent) {}

CMidiSequencerDlg::CMidiSequencerDlg(const std::string& program, const std::string& arguments, QWidget* parent)
    : CMidiProgramDlg(133, "sequencer.caption", "sequencer.program", "sequencer.note", program, arguments, parent) {}
