/*
 * Offers editing tools for the variant files of one prefix and runs the chosen one as a document
 * job. A button's method first copies the lists into members with takeselections, then asks its
 * question or opens its dialog, builds an operation and hands it to run together with target().
 * run drives the operation through ApplyToVariants, keeps the counts and reports the outcome, so
 * the button methods ignore its result. SuitabilityCheck takes the same path with a target that
 * ignores the lists and with copyback off, then shows the report itself.
 */
#include "gui/dialogs/CPrepareDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/ButtonsWait.h"
#include "gui/dialogs/CInformationDlg.h"
#include "gui/dialogs/CNoteLengthDlg.h"
#include "gui/dialogs/CRenumberDlg.h"
#include "gui/dialogs/CReplaceListDlg.h"
#include "gui/dialogs/CStyleNameDlg.h"
#include "gui/dialogs/CTempoDlg.h"
#include "text/TextIds.h"
#include "text/Texts.h"
#include "tools/ApplyToVariants.h"
#include "tools/ChannelRenumberer.h"
#include "tools/ControllerCleaner.h"
#include "tools/NameChanger.h"
#include "tools/NameProbe.h"
#include "tools/NoteLengthChanger.h"
#include "tools/NoteReplacer.h"
#include "tools/ProgramCleaner.h"
#include "tools/ReplacementList.h"
#include "tools/SuitabilityCheck.h"
#include "tools/TempoChanger.h"
#include "tools/TempoProbe.h"

CPrepareDlg::CPrepareDlg(CVelmoraDoc& document, const std::string& prefix, QWidget* parent)
    : CVelmoraDialog(144, uitext("prepare.caption"), parent), m_strPrefix(prefix), document_(document) {
    channels_ = makecombo(1078, uitextlist("prepare.channellist"), uitext("help.prepare.channels"));
    // Item 0 stands for all, so variation v is item v + 1. The index goes unchanged into the
    // target's filter, where 0 has to keep that meaning; the chord variations work the same way.
    QStringList variations{uitext("prepare.all")};
    for (int v = 0; v < PreparationTarget::variations; ++v) variations << qtext(variationname(v));
    variations_ = makecombo(1076, variations, uitext("help.prepare.variations"));
    QStringList chordvariations{uitext("prepare.all")};
    for (int c = 0; c < stylechordvariations; ++c) chordvariations << qtext(chordvariationname(c));
    chordvariations_ = makecombo(1077, chordvariations, uitext("help.prepare.chordvariations"));

    auto* lists = new QGridLayout;
    lists->addWidget(makelabel(uitext("prepare.channels"), channels_), 0, 0);
    lists->addWidget(channels_, 0, 1);
    lists->addWidget(makelabel(uitext("prepare.variations"), variations_), 1, 0);
    lists->addWidget(variations_, 1, 1);
    lists->addWidget(makelabel(uitext("prepare.chordvariations"), chordvariations_), 2, 0);
    lists->addWidget(chordvariations_, 2, 1);
    lists->setColumnStretch(1, 1);
    lists->setRowStretch(3, 1);

    // One row for each tool, in the order of the buttons on screen. A new tool needs a row here
    // and a method without parameters.
    struct Button {
        int control;
        const char* key;
        const char* help;
        void (CPrepareDlg::*action)();
    };
    const Button buttons[] = {
        {1047, "prepare.controllers", "help.prepare.controllers", &CPrepareDlg::removecontrollers},
        {1048, "prepare.programs", "help.prepare.programs", &CPrepareDlg::removeprograms},
        {1049, "prepare.renumber", "help.prepare.renumber", &CPrepareDlg::renumberchannels},
        {1050, "prepare.tempo", "help.prepare.tempo", &CPrepareDlg::changetempo},
        {1051, "prepare.name", "help.prepare.name", &CPrepareDlg::changename},
        {1052, "prepare.replace", "help.prepare.replace", &CPrepareDlg::replacenotes},
        {1053, "prepare.lengths", "help.prepare.lengths", &CPrepareDlg::changelengths},
    };
    auto* column = new QVBoxLayout;
    for (const Button& b : buttons) {
        QPushButton* button = makebutton(b.control, uitext(b.key), uitext(b.help));
        // connect copies the member pointer, so the table may go away when the constructor ends.
        connect(button, &QPushButton::clicked, this, b.action);
        column->addWidget(button);
    }
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addLayout(lists, 1);
    row->addSpacing(16);
    row->addLayout(column);
    QDialogButtonBox* ok = makebuttons();
    // OK ends the dialog; every run has ended before.
    cancelbutton()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(ok);
}

void CPrepareDlg::takeselections() {
    // A list without a selection reports -1, which is taken as item 0.
    m_nVariation = std::max(variations_->currentIndex(), 0);
    m_nChordVariation = std::max(chordvariations_->currentIndex(), 0);
    m_nChannel = std::max(channels_->currentIndex(), 0);
}

// Reads the members, not the lists. takeselections has to run first, or the target still describes
// the choice of an earlier run.
PreparationTarget CPrepareDlg::target() const {
    PreparationTarget target;
    target.prefix = m_strPrefix;
    target.variationfilter = m_nVariation;
    target.cvfilter = m_nChordVariation;
    target.channelfilter = m_nChannel;
    return target;
}

QWidget* CPrepareDlg::owner() {
    // A window that is not shown is no good owner for a dialog, so the parent steps in; without a
    // parent there is only this one.
    return isVisible() || parentWidget() == nullptr ? this : parentWidget();
}

// A true result does not mean that a file was found: a run over no files warns and still returns
// true, with processedcount at 0. If the job itself does not run, both counts keep the values of
// the run before.
bool CPrepareDlg::run(VariantOperation& operation, const PreparationTarget& target, bool copyback) {
    ApplyToVariants apply(target);
    DocumentHost& host = document_.host();
    // That the run waits for another one on these files, or finished a change a killed run left, shows in
    // the status line as the slot jobs' notes do.
    std::string noted;
    apply.setlocktimeout(document_.joboptions().locktimeout);
    bool ok = false;
    bool ran = false;
    {
        // This block ends the wait as soon as the job is over, before any message below opens.
        const ButtonsWait wait(this);
        // The job fills ok and noted through references to locals of this method, so they are read
        // only after runjob has returned. The callbacks likewise hold a reference to control,
        // which is good only while this job runs.
        ran = document_.runjob([&](JobRunner::Control& control) {
            apply.setprogress([&control](const std::string& path, int, int) { control.status(path); });
            apply.setnotice([&](const MessageList::Message& m) {
                noted = m.text;
                control.status(m.text);
            });
            ok = apply.run(operation, copyback);
        });
    }
    if (!ran) return false;
    // The counts are taken before the failure is handled, so that they describe a failed run as
    // well.
    processedcount = apply.processed();
    changedcount = static_cast<int>(apply.changed().size());
    // The view shows when the files last changed.
    if (changedcount > 0) document_.UpdateInfo();
    if (!ok) {
        // "MIDI Operation konnte an Datei %s nicht durchgeführt werden", then why.
        host.setstatustext("");
        document_.showmessages(apply.messages());
        return false;
    }
    if (apply.processed() == 0) {
        host.setstatustext("");
        host.showwarning(Texts::format("doc.novariants", {target.prefix}));
    } else if (copyback) {
        // What the run changed, as the console program says it.
        host.setstatustext(changedcount > 0 ? Texts::format("prepare.changed", {changedcount, processedcount})
                                            : Texts::format("prepare.unchanged", {processedcount}));
    } else {
        // A check has no count of changes to tell. Putting the notice back, or nothing if there
        // was none, takes the last file's path out of the status line.
        host.setstatustext(noted);
    }
    return true;
}

// The selections are taken before the question, since both the operation's channel and the files
// come from target(). Declining leaves the files as they are.
void CPrepareDlg::removecontrollers() {
    takeselections();
    if (!document_.host().confirm(Texts::text(TextId::confirmremovecontrollers))) return;
    ControllerCleaner operation(target().channel());
    run(operation, target(), true);
}

void CPrepareDlg::removeprograms() {
    takeselections();
    if (!document_.host().confirm(Texts::text(TextId::confirmremoveprograms))) return;
    ProgramCleaner operation(target().channel());
    run(operation, target(), true);
}

void CPrepareDlg::renumberchannels() {
    takeselections();
    CRenumberDlg dialog(document_.host(), this);
    // No question follows here, because CRenumberDlg asks it in its own accept: an accepted dialog
    // is already confirmed.
    if (runmodal(dialog) != QDialog::Accepted) return;
    ChannelRenumberer::Targets targets = ChannelRenumberer::identity();
    for (int c = 0; c < PreparationTarget::channels; ++c)
        targets[static_cast<size_t>(c)] = dialog.m_nTarget[static_cast<size_t>(c)];
    // This tool gets the raw filter of the channel list, where the two cleaners above get
    // target().channel().
    ChannelRenumberer operation(targets, target().channelfilter);
    run(operation, target(), true);
}

void CPrepareDlg::changetempo() {
    takeselections();
    CTempoDlg dialog(this);
    // The dialog opens with a tempo probed from the files of this prefix, whatever the lists
    // select.
    dialog.settempo(TempoProbe::presettempo(m_strPrefix));
    if (runmodal(dialog) != QDialog::Accepted) return;
    // The dialog keeps its tempo as an index counted from mintempo: index 0 is mintempo itself,
    // index 10 is ten above it.
    TempoChanger operation(dialog.m_nTempoIndex + CTempoDlg::mintempo);
    run(operation, target(), true);
}

void CPrepareDlg::changename() {
    takeselections();
    CStyleNameDlg dialog(document_.host(), NameProbe::presetname(m_strPrefix), this);
    if (runmodal(dialog) != QDialog::Accepted) return;
    NameChanger operation(dialog.m_strName);
    run(operation, target(), true);
}

void CPrepareDlg::replacenotes() {
    takeselections();
    CVelmoraApp& app = document_.app();
    ReplacementList list;
    MessageList messages;
    // The list of the last time; none at all the first time.
    const std::string last = app.lastreplacementsource();
    std::string why;
    // A FIFO would block the reading for good.
    if (!regularorabsent(last, why))
        document_.host().showwarning(last + ": " + why);
    else if (filekind(last) != FileKind::missing && !list.load(last, messages))
        document_.showmessages(messages);
    CReplaceListDlg dialog(list, document_, this);
    const int result = runmodal(dialog);
    // Kept whether the dialog ended with OK or Cancel, in the user's own folder.
    const std::string keep = app.lastreplacementtarget();
    std::error_code error;
    // The error code keeps this call from throwing, and its value is not used. Whether the list
    // could be kept is told by save below.
    std::filesystem::create_directories(std::filesystem::path(keep).parent_path(), error);
    // Without this, messages left from loading would be shown again with those of saving.
    messages.clear();
    if (!list.save(keep, messages)) document_.showmessages(messages);
    // Saving comes before this test and before the question, so an edited list survives Cancel and
    // a declined run alike.
    if (result != QDialog::Accepted) return;
    // "Notennummern in MIDI Dateien ersetzen starten?"
    if (!document_.host().confirm(Texts::text(TextId::confirmreplacenotes))) return;
    NoteReplacer operation(list);
    run(operation, target(), true);
}

void CPrepareDlg::changelengths() {
    takeselections();
    CNoteLengthDlg dialog(this);
    if (runmodal(dialog) != QDialog::Accepted) return;
    NoteLengthChanger::Settings settings;
    // Only the field of the chosen mode is set, the other keeps its default: "75%" sets percent to
    // 75, "-20" sets increment to -20.
    if (dialog.m_nMode == CNoteLengthDlg::incrementmode)
        settings.increment = dialog.m_nValue;
    else
        settings.percent = dialog.m_nValue;
    settings.minlength = dialog.minnotelength;
    settings.maxlength = dialog.maxnotelength;
    // One target serves both the channel mask and the run, so the two cannot differ.
    const PreparationTarget chosen = target();
    settings.channelenabled = chosen.channelmask();
    NoteLengthChanger operation(settings);
    run(operation, chosen, true);
}

// The method hides the class of the same name, which is why the tool is written with a leading ::
// here. The dialog may be hidden at this point, so the report belongs to owner().
void CPrepareDlg::SuitabilityCheck() {
    ::SuitabilityCheck check;
    // A fresh target keeps its default filters; takeselections is not called, so the lists have no
    // say.
    PreparationTarget all;
    all.prefix = m_strPrefix;
    // With copyback off, the run is there for the report and not for changing files.
    const bool ok = run(check, all, false);
    // No file at all is nothing to praise.
    if (ok && processedcount == 0) return;
    // A report is shown even if the run failed, as it may hold findings from before the failure.
    // The praise needs both an empty report and a run that went through.
    const std::string& report = check.report();
    if (!report.empty()) {
        CInformationDlg information(owner());
        information.headingtext = Texts::text(TextId::checkheading);
        information.bodytext = report;
        runmodal(information);
    } else if (ok) {
        // "Alle Dateien sehen gut aus, keine Beschwerden."
        document_.host().showmessage(Texts::text(TextId::allfilesok));
    }
}
