#pragma once
// The program's icon: keys of a keyboard under a pair of arrows, drawn in every size a window or the
// about box asks for (data/velmora.svg is the same picture for the desktop).

#include <QIcon>
#include <QPixmap>

QPixmap appiconpixmap(int size);
QIcon appicon();
