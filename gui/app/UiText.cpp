/*
 * Brings the texts of the chosen set into Qt's strings, with std::string taken as UTF-8 both ways,
 * and cuts strings at their marks: "|" between list items, a line break in prompts, a tab and
 * ampersands in menu texts.
 */
#include "gui/app/UiText.h"

#include "text/Texts.h"

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

std::string stdtext(const QString& text) {
    return text.toStdString();
}

QString uitext(int number) {
    return qtext(Texts::text(number));
}

QString uitext(std::string_view key) {
    return qtext(Texts::text(key));
}

QString uiformat(int number, std::initializer_list<TextArgument> arguments) {
    return qtext(Texts::format(number, arguments));
}

QString uiformat(std::string_view key, std::initializer_list<TextArgument> arguments) {
    return qtext(Texts::format(key, arguments));
}

QStringList uitextlist(std::string_view key) {
    return uitext(key).split('|');
}

// "Opens a style\nOpen" gives "Opens a style" here and "Open" in tooltiptext().
QString prompttext(const QString& prompt) {
    const qsizetype at = prompt.indexOf('\n');
    return at < 0 ? prompt : prompt.left(at);
}

QString tooltiptext(const QString& prompt) {
    const qsizetype at = prompt.indexOf('\n');
    return at < 0 ? QString() : prompt.mid(at + 1);
}

// "&Open...\tCtrl+O" gives "Open...", and "Cut && Paste" gives "Cut & Paste".
QString plaintext(const QString& text) {
    const qsizetype tab = text.indexOf('\t');
    const QString shown = tab < 0 ? text : text.left(tab);
    QString plain;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // "&&" stands for one ampersand, a single one marks the mnemonic.
        if (shown[i] == '&') {
            if (i + 1 < shown.size() && shown[i + 1] == '&') {
                plain += '&';
                ++i;
            }
            continue;
        }
        plain += shown[i];
    }
    return plain.trimmed();
}

QString stylenametext(const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    const QString utf8 = QString::fromUtf8(raw);
    // Qt puts this character where bytes are not valid UTF-8. A lone byte E9 therefore falls
    // through to Latin-1 and reads "é".
    if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
    return QString::fromLatin1(raw);
}

std::string durationtext(uint64_t microseconds) {
    // Adding half a second rounds to the nearest: 184500000 gives 185 seconds, "3:05", and
    // 184499999 gives "3:04". Minutes do not turn into hours, so 3600 seconds read "60:00".
    const uint64_t seconds = (microseconds + 500000) / 1000000;
    return stdtext(QString("%1:%2").arg(seconds / 60).arg(static_cast<int>(seconds % 60), 2, 10, QChar('0')));
}
