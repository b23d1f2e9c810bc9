#pragma once
// The 36 variant buttons of a style slot in their grid: a row per variation (Var1 to Fill2), a column
// per chord variation, the chord variation names painted above the columns and the variation names
// left of the rows. The grid spans the whole width W of its dialog and follows it: rows 20 high and 2
// apart; columns 80 wide from x = 80 when W is 572 or more, else (W - 92) / 6 wide from 80, and where
// that is below 50, (W - 10) / 6 wide from 0 (the row names then have no room).
//
// With a prefix (the MIDI properties) a button shows where its variant file is there, its code
// followed by "*" when the file holds nothing but set-up events, and the grid has holes where files
// are missing; without one (the variants dialog) every button shows its code. The grid only shows
// and tells which button was pressed and which one the mouse is over; what a button does is its
// dialog's business. The button of the variant that plays is shown pressed, with a play mark.

#include <QWidget>
#include <array>
#include <string>

#include "vocabulary/StyleVocabulary.h"

class QPushButton;

class VariantGrid : public QWidget {
    Q_OBJECT

public:
    // The first button's control number; button 121 + k is variant k.
    static constexpr int firstbutton = 121;
    static constexpr int rowheight = 20;
    static constexpr int rowgap = 2;
    static constexpr int columngap = 2;

    struct Geometry {
        int left = 0;
        int columnwidth = 0;
    };
    // Where the columns go for a client width.
    static Geometry geometry(int width);
    // True when the variant file holds an event after a delta time above 0; a file without one holds
    // only set-up events. `readable` tells whether it could be opened at all.
    static bool holdsevents(const std::string& file, bool& readable);

    explicit VariantGrid(QWidget* parent = nullptr);

    // The variant files prefix + code + ".mid" decide which buttons show; an empty prefix shows all.
    void setprefix(const std::string& prefix);
    void showall();
    // Lays the buttons out again and looks at the files anew (after they may have changed).
    void refresh();

    QPushButton* button(int variant) const { return buttons_[static_cast<size_t>(variant)]; }
    // The variant whose button shows that it plays (-1: none). A checked button, so that screen
    // readers tell it too.
    void setplaying(int variant);
    int playing() const { return playing_; }
    // The grid's top edge in the widget: the column names stand above it.
    int top() const;
    // Where the name of chord variation c (0 to 5) and of row r (variation 0 to 9) are painted.
    QRect columnlabelrect(int chordvariation) const;
    QRect rowlabelrect(int variation) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void variantclicked(int variant);
    // The mouse came over a variant's button; -1 when it left it.
    void varianthovered(int variant);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the buttons go for the width and the font; and what each one shows from its file.
    void placebuttons();
    void lookatfiles();

    std::array<QPushButton*, stylevariants> buttons_{};
    bool files_ = false;
    int playing_ = -1;
    std::string prefix_;
};
