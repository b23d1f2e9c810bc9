// velmora: the desktop program. Qt takes its own options (-platform ...); ours are the language and the
// style file to open.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "base/VersionText.h"
#include "gui/app/AppIcon.h"
#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/widgets/HelpWindow.h"
#include "keyboard/ResourcePath.h"
#include "text/Texts.h"

int main(int argc, char** argv) {
    // A write beyond the file size limit fails and is reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    // Answered before Qt starts, which needs a display: a script or a terminal without one asks too.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--") break;
        if (arg == "--version") {
            std::fputs(versiontext("velmora").c_str(), stdout);
            return 0;
        }
        if (arg == "--help") {
            std::printf("%s\n", qPrintable(CVelmoraApp::usage()));
            return 0;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("velmora");
    QApplication::setOrganizationName("velmora");

    CVelmoraApp::CommandLine line;
    if (!CVelmoraApp::parsecommandline(QApplication::arguments(), line)) {
        std::fprintf(stderr, "velmora: %s\n%s\n", qPrintable(line.error), qPrintable(CVelmoraApp::usage()));
        return 2;
    }
    if (line.help) {
        std::printf("%s\n", qPrintable(CVelmoraApp::usage()));
        return 0;
    }
    const std::string language = CVelmoraApp::chooselanguage(QLocale::system().uiLanguages(), line.language);
    Texts::choose(language);
    // Qt's own dialogs (the file dialogs) in the same language, where its translations are installed.
    QTranslator qttexts;
    if (qttexts.load(QLocale(QString::fromStdString(language)), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qttexts);

    CVelmoraApp app;
    app.InitInstance(executablepath(argc > 0 ? argv[0] : ""));
    HelpWindow::setfile(app.helpfile());
    QApplication::setWindowIcon(appicon());

    CMainFrame frame(app);
    if (!frame.startup(line.file.toStdString())) return 1;
    frame.show();
    const int status = QApplication::exec();
    app.ExitInstance();
    return status;
}
