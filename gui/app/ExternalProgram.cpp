/*
 * Turns a template and a file name into an argument list, shows such a list as one readable line,
 * and starts the program detached.
 */
#include "gui/app/ExternalProgram.h"

#include <QProcess>

QStringList ExternalProgram::arguments(const QString& argumentstemplate, const QString& file) {
    QString words = argumentstemplate;
    if (words.trimmed().isEmpty())
        words = placeholder;
    else if (!words.contains(placeholder))
        words += QString(" ") + placeholder;
    // Split first, replace after: a name like "my song.mid" put in earlier would fall into two
    // words.
    QStringList result = QProcess::splitCommand(words);
    for (QString& word : result) word.replace(placeholder, file);
    return result;
}

QString ExternalProgram::commandline(const QString& program, const QStringList& arguments) {
    QStringList shown;
    for (const QString& word : QStringList(program) + arguments) {
        if (!word.isEmpty() && !word.contains(' ') && !word.contains('"') && !word.contains('\t')) {
            shown << word;
            continue;
        }
        QString quoted = word;
        // Three quotes in a row are how splitCommand() reads one literal quote.
        quoted.replace('"', "\"\"\"");
        shown << "\"" + quoted + "\"";
    }
    return shown.join(' ');
}

bool ExternalProgram::start(const QString& program, const QStringList& arguments) {
    if (program.trimmed().isEmpty()) return false;
    return QProcess::startDetached(program, arguments);
}
