// Writes pictures of the desktop program to a folder: the main window with the demo style open (after
// its first slot was converted to MIDI files, so that every text has something to say), every dialog
// the wait for another program's lock and the typical failure boxes, in each language. Run by "make screenshots"; under
// a virtual X display the main window and its open menus are taken from the screen, elsewhere (offscreen) each window
// draws itself.
//
// usage: velmora_screenshots OUTPUT-FOLDER
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "base/FileLock.h"
#include "gui/app/AppIcon.h"
#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "gui/app/PlayerOutputs.h"
#include "gui/app/SlotPlayback.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/CAboutDlg.h"
#include "gui/dialogs/CArrangerDlg.h"
#include "gui/dialogs/CChordVariationDlg.h"
#include "gui/dialogs/CInformationDlg.h"
#include "gui/dialogs/CInitStyleDlg.h"
#include "gui/dialogs/CKeyboardDlg.h"
#include "gui/dialogs/CMidiProgramDlg.h"
#include "gui/dialogs/CMidiPropertiesDlg.h"
#include "gui/dialogs/CNoteLengthDlg.h"
#include "gui/dialogs/CPrepareDlg.h"
#include "gui/dialogs/CProgramsMixDlg.h"
#include "gui/dialogs/CRenumberDlg.h"
#include "gui/dialogs/CReplaceListDlg.h"
#include "gui/dialogs/CReplaceNoteDlg.h"
#include "gui/dialogs/CStyleNameDlg.h"
#include "gui/dialogs/CStyleParametersDlg.h"
#include "gui/dialogs/CStylePropertiesDlg.h"
#include "gui/dialogs/CTempoDlg.h"
#include "gui/dialogs/CVariantPropertiesDlg.h"
#include "gui/dialogs/CVariantsDlg.h"
#include "gui/widgets/CLibraryDock.h"
#include "gui/widgets/HelpWindow.h"
#include "gui/widgets/VariantGrid.h"
#include "keyboard/ResourcePath.h"
#include "text/TextIds.h"
#include "text/Texts.h"
#include "tools/ReplacementList.h"

namespace {

QString outputfolder;
int failures = 0;

void settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
}

bool fromscreen() {
    return QGuiApplication::platformName() == "xcb";
}

// Without a window manager no window has a title bar: a plain one is drawn above the picture, so that
// the caption shows.
QPixmap withcaption(const QPixmap& content, const QString& caption) {
    const int bar = 26;
    QPixmap framed(content.width(), content.height() + bar);
    framed.fill(QColor(0x3c, 0x4a, 0x63));
    QPainter painter(&framed);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(8, 0, content.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, caption);
    painter.drawPixmap(0, bar, content);
    return framed;
}

void save(const QPixmap& picture, const QString& name) {
    const QString path = outputfolder + "/" + name + ".png";
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(path));
        ++failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// A window as the screen shows it (with its open menus) under X, else as it draws itself.
QPixmap picture(QWidget* window, const QRect& area = QRect()) {
    settle();
    if (fromscreen()) {
        const QRect frame = area.isNull() ? window->frameGeometry() : area;
        return withcaption(window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()),
                           window->windowTitle());
    }
    return withcaption(window->grab(), window->windowTitle());
}

void shotdialog(QDialog& dialog, const QString& name) {
    dialog.show();
    settle();
    save(picture(&dialog), name);
    dialog.hide();
}

// A dialog with the list of a combo box open over it, drawn together from the two windows.
void shotwithlist(QDialog& dialog, QComboBox* combo, const QString& name) {
    dialog.show();
    settle();
    combo->showPopup();
    settle();
    QWidget* popup = combo->view()->window();
    const QPixmap below = withcaption(dialog.grab(), dialog.windowTitle());
    const QPixmap list = popup->grab();
    // Where the list lies in the captioned picture of the dialog (the caption bar is 26 high).
    const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - dialog.mapToGlobal(QPoint(0, 0)) + QPoint(0, 26);
    QPixmap both(std::max(below.width(), at.x() + list.width()), std::max(below.height(), at.y() + list.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, below);
    painter.drawPixmap(at, list);
    painter.end();
    save(both, name);
    combo->hidePopup();
    dialog.hide();
}

// Runs action, which ends in a failure box (maybe on a job's thread, so the box may come later): the
// box is taken and closed. A question before it is answered yes, so the failure comes.
void shotfailure(const std::function<void()>& action, const QString& name) {
    bool shot = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible()) continue;
            if (box->icon() == QMessageBox::Question) {
                for (QAbstractButton* button : box->buttons()) {
                    const QMessageBox::ButtonRole role = box->buttonRole(button);
                    if (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole) {
                        button->click();
                        break;
                    }
                }
                continue;
            }
            if (shot) continue;
            shot = true;
            save(picture(box), name);
            box->accept();
        }
    });
    poll.start(20);
    action();
    QElapsedTimer waited;
    waited.start();
    while (!shot && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    if (!shot) {
        std::fprintf(stderr, "screenshots: no failure box for %s\n", qPrintable(name));
        ++failures;
    }
}

void writefile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// Plays nothing, for the pictures of a variant that plays: a machine that takes them may have no
// audio device. Lists one keyboard as the MIDI output port there is.
class SilentOutputs : public PlayerOutputs {
public:
    bool listports(std::vector<std::string>& names, MessageList&) override {
        names = {"USB MIDI Interface:USB MIDI Interface MIDI 1 20:0"};
        return true;
    }
    std::unique_ptr<MidiOutput> open(const PlayerChoice&, MessageList&) override { return std::make_unique<Silence>(); }

private:
    class Silence : public MidiOutput {
        void send(const uint8_t*, size_t) override {}
    };
};

// The style library beside the main view over a small collection (two folders, a copy, a file that is
// no style), with the first slot of the open style playing.
void shootlibrary(CMainFrame& frame, CVelmoraApp& app, const QString& resources, const QString& scratch,
                  const QString& suffix) {
    const QString library = scratch + "/Library";
    QDir(library).removeRecursively();
    QDir().mkpath(library + "/Factory");
    QFile::copy(resources + "/demo.sty", library + "/Factory/Pop.sty");
    QFile::copy(resources + "/init.sty", library + "/Factory/Init.sty");
    QFile::copy(resources + "/demo.sty", library + "/Copy of Pop.sty");
    QFile broken(library + "/Broken.sty");
    if (broken.open(QIODevice::WriteOnly)) broken.write("not a style");
    broken.close();
    SilentOutputs silent;
    app.setplayeroutputs(&silent);
    auto* dock = frame.findChild<CLibraryDock*>("librarydock");
    frame.resize(1270, 700);
    dock->show();
    dock->addfolder(library.toStdString());
    while (dock->scanning()) settle();
    frame.view().playbutton(0)->click();
    settle();
    save(picture(&frame), "library" + suffix);
    frame.view().slotplayback().stop();
    dock->removefolder(library.toStdString());
    dock->hide();
    app.setplayeroutputs(nullptr);
    frame.resize(820, 680);
    settle();
}

void shoot(const std::string& language, const QString& resources, const QString& scratch) {
    Texts::choose(language);
    const QString suffix = "_" + QString::fromStdString(language);
    CVelmoraApp app(scratch + "/settings" + suffix + ".ini");
    app.InitInstance((resources + "/velmora").toStdString());
    HelpWindow::setfile(app.helpfile());
    // The variant files go to the scratch folder, the style file is a copy.
    for (int slot = 0; slot < styleslots; ++slot)
        app.setmidiprefix(slot, (scratch + QString("/sty%1_").arg(slot + 1)).toStdString());
    const QString style = scratch + "/demo.sty";
    QFile::remove(style);
    QFile::copy(resources + "/demo.sty", style);

    CMainFrame frame(app);
    frame.move(0, 0);
    frame.resize(820, 680);
    if (!frame.startup(style.toStdString())) {
        ++failures;
        return;
    }
    frame.show();
    settle();
    frame.document().ConvertStyleToMidi();
    frame.SetStatusText(uitext(TextId::extracted));
    // The pane takes a new text at most every statusinterval.
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() <= CMainFrame::statusinterval) QApplication::processEvents(QEventLoop::AllEvents, 10);
    settle();
    save(picture(&frame), "main" + suffix);
    shootlibrary(frame, app, resources, scratch, suffix);

    // The wait for another program: the style file's lock held here as another program would, "<--"
    // started, the dialog taken and cancelled.
    {
        FileLock other(style.toStdString());
        bool shot = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* wait = qobject_cast<QProgressDialog*>(window);
                if (shot || wait == nullptr || !wait->isVisible()) continue;
                shot = true;
                save(picture(wait), "lockwait" + suffix);
                wait->findChild<QPushButton*>()->click();
            }
        });
        poll.start(20);
        if (other.acquire(FileLock::Mode::exclusive, 1)) frame.view().tostylebutton(0)->click();
        if (!shot) {
            std::fprintf(stderr, "screenshots: no wait for another program shown\n");
            ++failures;
        }
    }

    // The options menu with the keyboard submenu open, where the screen shows menus.
    if (fromscreen()) {
        QMenu* options = frame.findChild<QMenu*>("optionsmenu");
        frame.menuBar()->setActiveAction(options->menuAction());
        settle();
        options->setActiveAction(frame.keyboardmenu()->menuAction());
        frame.keyboardmenu()->popup(options->geometry().topRight() +
                                    QPoint(0, options->actionGeometry(frame.keyboardmenu()->menuAction()).y()));
        settle();
        const QRect area = frame.frameGeometry().united(frame.keyboardmenu()->geometry());
        save(picture(&frame, area), "menu_options" + suffix);
        frame.keyboardmenu()->close();
        options->close();
        settle();
    }

    CKeyboardDlg keyboard("i3", &frame);
    shotdialog(keyboard, "dialog141_keyboard" + suffix);
    CInitStyleDlg initstyle(app.initstyle(), &frame);
    shotdialog(initstyle, "dialog140_initstyle" + suffix);
    CAboutDlg about(&frame);
    shotdialog(about, "dialog100_about" + suffix);
    CTempoDlg tempo(&frame);
    tempo.settempo(104);
    shotdialog(tempo, "dialog149_tempo" + suffix);
    CInformationDlg information(&frame);
    information.headingtext = Texts::text(TextId::checkheading);
    information.bodytext = Texts::format(TextId::checkcounts, {0, 0});
    shotdialog(information, "dialog150_information" + suffix);

    // The style's properties and the dialogs they open, on slot 1 of the demo style.
    CVelmoraDoc& document = frame.document();
    CStylePropertiesDlg styleproperties(document, 0, &frame);
    shotdialog(styleproperties, "dialog130_styleproperties" + suffix);
    CChordVariationDlg chordtable(document, 0, &frame);
    shotdialog(chordtable, "dialog134_chordvariations" + suffix);
    CVariantsDlg variants(document, 0, &frame);
    shotdialog(variants, "dialog137_variants" + suffix);
    CVariantPropertiesDlg variant(document, 0, 2, &frame);
    shotdialog(variant, "dialog138_variantproperties" + suffix);
    CProgramsMixDlg programs(document, 0, &frame);
    shotdialog(programs, "dialog142_programsmix" + suffix);
    CStyleParametersDlg parameters(document, 0, &frame);
    shotdialog(parameters, "dialog147_styleparameters" + suffix);

    // The variant files of slot 1 (two of them taken away, to show the holes they leave), the programs
    // that play and edit them, and their preparation.
    // Var2 CV1 plays, and its picture shows beside the grid.
    for (const char* code : {"v36", "e22"}) QFile::remove(QString::fromStdString(app.midiprefix(0)) + code + ".mid");
    SilentOutputs silent;
    app.setplayeroutputs(&silent);
    CMidiPropertiesDlg midiproperties(document, 0, &frame);
    midiproperties.show();
    settle();
    midiproperties.grid()->button(variantindex(1, 0))->click();
    shotdialog(midiproperties, "dialog131_midiproperties" + suffix);
    midiproperties.stopplaying();
    // The arranger of slot 1, with the chart it starts with, then with a chord it does not know.
    CArrangerDlg arranger(document, 0, &frame);
    shotdialog(arranger, "dialog170_arranger" + suffix);
    arranger.chart()->setPlainText("Intro1 | C | Am | F | G7 |\nVar1 | C | Am | F . Gx7 . | C");
    shotdialog(arranger, "dialog170_arranger_check" + suffix);
    std::vector<std::string> ports;
    MessageList portmessages;
    silent.listports(ports, portmessages);
    // The audio drivers of Debian 12's synthesizer library, the same in every picture.
    const std::vector<std::string> drivers = {"alsa", "file", "jack", "oss", "pulseaudio", "sdl2"};
    CMidiPlayerDlg player(app.midiplayer().program, app.midiplayer().arguments, app.playerchoice(), ports,
                          std::string(), drivers, &frame);
    shotdialog(player, "dialog132_midiplayer" + suffix);
    shotwithlist(player, player.outputbox(), "dialog132_midiplayer_outputs" + suffix);
    app.setplayeroutputs(nullptr);
    CMidiSequencerDlg sequencer("rosegarden", "\"<MIDI>\"", &frame);
    shotdialog(sequencer, "dialog133_midisequencer" + suffix);
    CPrepareDlg prepare(document, app.midiprefix(0), &frame);
    shotdialog(prepare, "dialog144_prepare" + suffix);
    CRenumberDlg renumber(frame.host(), &frame);
    shotdialog(renumber, "dialog145_renumber" + suffix);
    CStyleNameDlg stylename(frame.host(), document.m_strStyleName[0], &frame);
    shotdialog(stylename, "dialog151_stylename" + suffix);
    ReplacementList replacements;
    replacements.append({9, 38, 9, 40});
    replacements.append({9, 42, 10, 42});
    replacements.append({9, 60, 9, 62});
    CReplaceListDlg replacelist(replacements, document, &frame);
    shotdialog(replacelist, "dialog152_replacelist" + suffix);
    CReplaceNoteDlg replacenote({9, 60, 10, 64}, &frame);
    shotdialog(replacenote, "dialog154_replacenote" + suffix);
    CNoteLengthDlg notelength(&frame);
    shotdialog(notelength, "dialog158_notelengths" + suffix);

    // The typical failure boxes, each with the engine's reasons: files that are no style file, a
    // variant set in a folder that is not there, a variant file cut short, a player without a port.
    {
        QFile demo(resources + "/demo.sty");
        demo.open(QIODevice::ReadOnly);
        const QByteArray whole = demo.readAll();
        const QString cut = scratch + "/cut.sty";
        writefile(cut, whole.left(5000));
        const QString notstyle = scratch + "/letter.sty";
        writefile(notstyle, QByteArray("Dear band, the rehearsal moves to Friday.\n").repeated(20));
        const QString pipe = scratch + "/pipe.sty";
        QFile::remove(pipe);
        ::mkfifo(pipe.toLocal8Bit().constData(), 0600);
        shotfailure([&] { frame.openfile(notstyle.toStdString()); }, "failure_notastyle" + suffix);
        shotfailure([&] { frame.openfile(pipe.toStdString()); }, "failure_fifo" + suffix);
        QFile::remove(pipe);

        const std::string prefix = app.midiprefix(0);
        app.setmidiprefix(0, (scratch + "/nofolder/sty1_").toStdString());
        shotfailure([&] { frame.view().tomidibutton(0)->click(); }, "failure_nofolder" + suffix);
        // A variant set of its own, one of its files cut short inside its first track.
        const QString damaged = scratch + "/cut_";
        // The set of the other language's pictures goes, so that nothing asks to replace it.
        for (const QString& name : QDir(scratch).entryList({"cut_*.mid", "cut2_*.mid"}, QDir::Files))
            QFile::remove(scratch + "/" + name);
        app.setmidiprefix(0, damaged.toStdString());
        document.ConvertStyleToMidi();
        settle();
        QFile damagedfile(damaged + "v11.mid");
        damagedfile.open(QIODevice::ReadOnly);
        const QByteArray bytes = damagedfile.readAll();
        damagedfile.close();
        writefile(damaged + "v11.mid", bytes.left(40));
        shotfailure([&] { frame.view().tostylebutton(0)->click(); }, "failure_damagedvariant" + suffix);
        app.setmidiprefix(0, prefix);

        const PlayerChoice choice = app.playerchoice();
        PlayerChoice noport = choice;
        noport.output = PlayerChoice::Output::port;
        noport.port.clear();
        app.setplayerchoice(noport);
        shotfailure([&] { frame.view().playbutton(0)->click(); }, "failure_noport" + suffix);
        app.setplayerchoice(choice);

        // A style file cut short opens (its names are in its first bytes); "-->" finds where it ends.
        if (frame.openfile(cut.toStdString())) {
            app.setmidiprefix(0, (scratch + "/cut2_").toStdString());
            shotfailure([&] { frame.view().tomidibutton(0)->click(); }, "failure_truncated" + suffix);
            app.setmidiprefix(0, prefix);
        } else {
            std::fprintf(stderr, "screenshots: the style file cut short did not open\n");
            ++failures;
        }
        frame.openfile(style.toStdString());
    }

    HelpWindow* help = HelpWindow::showtopic("mainwindow");
    help->move(0, 0);
    settle();
    save(picture(help), "help" + suffix);
    help->close();
    frame.close();
    settle();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    outputfolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outputfolder);
    QApplication::setWindowIcon(appicon());
    // The pictures show paths: those of a folder of its own with a copy of the resources, the same on
    // every machine, rather than of the build.
    const QString built = QFileInfo(QString::fromStdString(executablepath(argv[0]))).absolutePath();
    const QString root = QDir::tempPath() + "/velmora-screenshots";
    QDir(root).removeRecursively();
    const QString resources = root + "/lib/velmora";
    const QString styles = root + "/Styles";
    QDir().mkpath(resources);
    QDir().mkpath(styles);
    for (const QString& name : QDir(built).entryList({"*.p", "*.sty", "*.html"}, QDir::Files))
        QFile::copy(built + "/" + name, resources + "/" + name);
    qputenv("TMPDIR", root.toLocal8Bit());
    for (const char* language : {"de", "en"}) shoot(language, resources, styles);
    QDir(root).removeRecursively();
    return failures == 0 ? 0 : 1;
}
