/*
 * Draws the program's icon with vector shapes, so that one routine serves every size, and collects
 * seven sizes into a QIcon. Coordinates are in a 64-unit square that the painter scales to the
 * requested pixels.
 */
#include "gui/app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap appiconpixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a grid of 64 units.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2b, 0x3a, 0x55));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // Seven white keys with five black ones.
    painter.setBrush(Qt::white);
    for (int k = 0; k < 7; ++k) painter.drawRect(QRectF(8 + k * 7, 30, 6, 26));
    painter.setBrush(QColor(0x11, 0x11, 0x11));
    // Each black key is centred on the gap after white key k: for k = 0 the gap runs from 14 to 15
    // and the key from 12.5 to 16.5. Gap 2 has none.
    for (int k : {0, 1, 3, 4, 5}) painter.drawRect(QRectF(12.5 + k * 7, 30, 4, 15));
    // The two directions of the conversion.
    painter.setBrush(QColor(0xf2, 0xb1, 0x34));
    QPainterPath right;
    right.moveTo(10, 12);
    right.lineTo(40, 12);
    right.lineTo(40, 7);
    right.lineTo(52, 15);
    right.lineTo(40, 23);
    right.lineTo(40, 18);
    right.lineTo(10, 18);
    right.closeSubpath();
    painter.drawPath(right);
    return pixmap;
}

QIcon appicon() {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256}) icon.addPixmap(appiconpixmap(size));
    return icon;
}
