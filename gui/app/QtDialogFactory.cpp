/*
 * Shows dialogs over the parent window and hands back what the user settled on. The file dialogs
 * end in run(), where an empty string stands for a cancel; the others report acceptance as a bool.
 * Values passed by reference, and the choices kept in the application, are written here only after
 * acceptance, so a cancelled dialog leaves them as they were.
 */
#include "gui/app/QtDialogFactory.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/FileFilter.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/CAboutDlg.h"
#include "gui/dialogs/CInitStyleDlg.h"
#include "gui/dialogs/CKeyboardDlg.h"
#include "gui/dialogs/CMidiProgramDlg.h"
#include "gui/dialogs/CMidiPropertiesDlg.h"
#include "gui/dialogs/CStylePropertiesDlg.h"
#include "text/TextIds.h"

namespace {

// The document type's filter: its name and extension in the template string (128), and every file.
QString templatefilter() {
    // One field per line; the fourth is the name and the fifth the extension. With "Styles" and
    // ".sty" the filter text begins "Styles|*.sty|". QStringList::value() gives an empty string
    // for a field that is not there, where indexing would run past the end.
    const QStringList fields = uitext(TextId::documenttemplate).split('\n');
    const QString name = fields.value(3);
    const QString extension = fields.value(4);
    return qtfilter(name + "|*" + extension + "|" + uitext("filter.allfiles") + "||");
}

// The path is made absolute, so that it names the same file whatever the working directory is
// later.
std::string run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return stdtext(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath());
}

}  // namespace

std::string QtDialogFactory::newstylefile() {
    QFileDialog dialog(parent_, plaintext(uitext("menu.file.new")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(qtfilter(uitext(TextId::stylefilter)));
    // Qt appends this only to a name typed without a suffix: "waltz" becomes "waltz.sty", while
    // "waltz.abc" stays.
    dialog.setDefaultSuffix("sty");
    dialog.selectFile(CVelmoraDoc::newstylename);
    return run(dialog);
}

std::string QtDialogFactory::openstylefile() {
    QFileDialog dialog(parent_, plaintext(uitext("menu.file.open")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt accepts only the name of a file that exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(templatefilter());
    return run(dialog);
}

std::string QtDialogFactory::savestylefile(const std::string& current) {
    QFileDialog dialog(parent_, plaintext(uitext("menu.file.saveas")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(templatefilter());
    dialog.setDefaultSuffix("sty");
    if (!current.empty()) dialog.selectFile(qtext(current));
    return run(dialog);
}

bool QtDialogFactory::keyboard(std::string& name) {
    CKeyboardDlg dialog(name, parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.name();
    return true;
}

bool QtDialogFactory::initstyle(std::string& path) {
    CInitStyleDlg dialog(path, parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    path = dialog.path();
    return true;
}

void QtDialogFactory::about() {
    CAboutDlg dialog(parent_);
    dialog.exec();
}

bool QtDialogFactory::styleproperties(CVelmoraDoc& document, int slot) {
    CStylePropertiesDlg dialog(document, slot, parent_);
    return CVelmoraDialog::runmodal(dialog) == QDialog::Accepted;
}

bool QtDialogFactory::midiproperties(CVelmoraDoc& document, int slot) {
    CMidiPropertiesDlg dialog(document, slot, parent_);
    return CVelmoraDialog::runmodal(dialog) == QDialog::Accepted;
}

// Ports and drivers are asked for at each opening, so the lists follow what is there now. A failed
// listing does not keep the dialog from opening: its messages are handed over as one text, "no
// access" and "no port" becoming "no access; no port".
bool QtDialogFactory::midiplayer() {
    const CVelmoraApp::ProgramChoice current = app_.midiplayer();
    std::vector<std::string> ports;
    MessageList messages;
    std::string problem;
    if (!app_.playeroutputs().listports(ports, messages))
        for (int i = 0; i < messages.count(); ++i)
            problem += (problem.empty() ? "" : "; ") + std::string(messages.item(i));
    std::vector<std::string> drivers;
    MessageList nodrivers;  // without any, the library's default stays the only choice
    app_.playeroutputs().audiodrivers(drivers, nodrivers);
    CMidiPlayerDlg dialog(current.program, current.arguments, app_.playerchoice(), ports, problem, drivers, parent_);
    if (CVelmoraDialog::runmodal(dialog) != QDialog::Accepted) return false;
    // The external program with its arguments and the chosen output are two separate settings;
    // both are stored, whichever output was chosen.
    app_.setmidiplayer({dialog.programtext, dialog.argumentstext});
    app_.setplayerchoice(dialog.chosenplayer);
    return true;
}

bool QtDialogFactory::midisequencer() {
    const CVelmoraApp::ProgramChoice current = app_.midisequencer();
    CMidiSequencerDlg dialog(current.program, current.arguments, parent_);
    if (CVelmoraDialog::runmodal(dialog) != QDialog::Accepted) return false;
    app_.setmidisequencer({dialog.programtext, dialog.argumentstext});
    return true;
}
