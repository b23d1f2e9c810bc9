#pragma once
// A piano-roll picture of one variant: the six tracks in lanes of their own colours, each lane spanning
// the keys its notes use, the measure and beat grid across all lanes, every note as a bar whose shade
// is its velocity, and a heading with the variant's name, key and length. It draws a VariantPicture
// (player/), made from a variant file or straight from a style slot; the same drawing serves the
// widget on screen and a PNG file.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "player/VariantPicture.h"

class QPainter;

class VariantRollView : public QWidget {
    Q_OBJECT

public:
    explicit VariantRollView(QWidget* parent = nullptr);

    void setpicture(const VariantPicture& picture);
    // A text instead of a picture (no variant file, a file that cannot be read).
    void setplaceholder(const QString& text);
    const VariantPicture& picture() const { return picture_; }
    bool haspicture() const { return haspicture_; }

    // Where the drawing of a picture of `size` puts things: the area of the lanes, the lane of a track
    // (0 to 5), and the bar of a note; empty rectangles when there is no picture.
    static QRectF lanesarea(const QSize& size);
    QRectF lanerect(const QSize& size, int track) const;
    QRectF noterect(const QSize& size, const PictureNote& note) const;
    // The colour of a track's notes at full velocity, and the shade a velocity gives it.
    static QColor trackcolour(int track);
    static QColor noteshade(int track, int velocity);

    // The picture as an image of the given size.
    QImage render(const QSize& size) const;
    // Writes it as a PNG file; the file appears only when written completely. False with `error` set.
    bool savepng(const QString& path, const QSize& size, QString& error) const;
    // Asks for a PNG file (the file dialog starting at `suggested`) and writes the picture there at
    // the view's size. False on Cancel (`error` empty) or with `error` set to the file and what failed.
    bool saveas(const QString& suggested, QString& error);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw(QPainter& painter, const QSize& size) const;
    // The keys a track's lane spans (at least an octave, so that a single note is not a full lane).
    void lanekeys(int track, int& lowest, int& highest) const;
    QString heading() const;

    VariantPicture picture_;
    bool haspicture_ = false;
    QString placeholder_;
};
