#include "gui/app/FileFilter.h"

#include <QStringList>

QString qtfilter(const QString& pairs) {
    const QStringList parts = pairs.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        if (name.isEmpty() || patterns.isEmpty()) break;
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // "*.*" means every file there; on this system many files have no dot at all.
            if (pattern == "*.*") pattern = "*";
        }
        const QString joined = patterns.join(' ');
        // The name usually shows its patterns already ("KORG i3 Style Dateien (*.sty)").
        QString shown = name;
        const qsizetype open = shown.lastIndexOf('(');
        if (open >= 0 && shown.endsWith(')')) shown = shown.left(open).trimmed();
        filters << shown + " (" + joined + ")";
    }
    return filters.join(";;");
}
