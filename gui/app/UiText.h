#pragma once
// The texts of the chosen language set as Qt wants them, and the few rules by which the program's
// strings are cut into the pieces a widget shows.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "text/TextFormat.h"

QString qtext(const std::string& text);
std::string stdtext(const QString& text);
// A numbered string or a keyed text of the chosen set.
QString uitext(int number);
QString uitext(std::string_view key);
QString uiformat(int number, std::initializer_list<TextArgument> arguments);
QString uiformat(std::string_view key, std::initializer_list<TextArgument> arguments);
// A keyed text that holds the items of a list, separated by "|".
QStringList uitextlist(std::string_view key);
// A command's prompt: the status text before "\n", and the tooltip after it (empty when there is none).
QString prompttext(const QString& prompt);
QString tooltiptext(const QString& prompt);
// A length of time as minutes and seconds ("3:05"), rounded to the second.
std::string durationtext(uint64_t microseconds);
// A menu or label text without its mnemonic marks and its shortcut column, for accessible names.
QString plaintext(const QString& text);
// A style name as the file holds it: UTF-8 when it reads as such, else one byte per character.
QString stylenametext(const std::string& bytes);
