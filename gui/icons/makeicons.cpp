// Writes the program's icon as the PNG files of the desktop's icon theme: velmora.png in <folder>/<N>x<N>/
// for every size the theme asks for, drawn by the same code as the windows' icon.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "gui/app/AppIcon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: velmora_icons folder\n", stderr);
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString sized = QDir(folder).filePath(QString("%1x%1").arg(size));
        if (!QDir().mkpath(sized) || !appiconpixmap(size).save(QDir(sized).filePath("velmora.png"), "PNG")) {
            std::fprintf(stderr, "velmora_icons: cannot write the %dx%d icon into %s\n", size, size, qPrintable(sized));
            return 1;
        }
    }
    return 0;
}
