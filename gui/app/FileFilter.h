#pragma once
// File dialog filters. The string table holds them as "Text|*.x|All Files (*.*)|*.*||": pairs of a
// name and its patterns (";"-separated), ended by an empty entry. Qt wants "Text (*.x);;All Files (*)".

#include <QString>

QString qtfilter(const QString& pairs);
