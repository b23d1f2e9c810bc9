/*
 * Shows a style document as rows of controls, one row per slot, and turns clicks into calls on the
 * document or the slot player. The selected slot lives in the document's m_nCurStyle;
 * SelectStyle() writes it, and both the radio group and OnUpdate() go through there. Texts are
 * read from the document and the application by OnUpdate() and refreshtexts(), the latter also at
 * every repaint. A resize runs layoutcontrols(), which places the buttons before it fits their
 * texts and places the labels, since both steps measure the buttons.
 */
#include "gui/app/CVelmoraView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/SlotPlayback.h"
#include "gui/app/UiText.h"
#include "text/TextIds.h"
#include "text/Texts.h"

namespace {

// The small texts under the buttons: the largest font whose lines fit the 13 pixels they have.
constexpr int smalltextheight = 13;
// Where the three lines stand, and how far they keep from the sides.
constexpr int lineleft = 30;
constexpr int linetop = 3;
// The lines start at y 3, 19 and 35, and the last ends at 51; layoutcontrols() starts the first
// row at 80 or lower.
constexpr int lineheight = 16;

// Runs during painting, so it writes only what differs: a changed label can ask for another
// repaint. An empty text leaves the description as accessible name, so the label is not nameless
// to a screen reader.
void settext(QLabel* label, const QString& text, const QString& description) {
    if (label->text() != text) label->setText(text);
    const QString name = text.isEmpty() ? description : text;
    if (label->accessibleName() != name) label->setAccessibleName(name);
}

// A button's text as it fits: a long prefix shows its end, which names the files; the whole text is
// the tooltip and the accessible name.
void setbuttontext(QPushButton* button, const QString& text) {
    // Fitting a text is worth doing only when it or the room changed.
    if (button->property("fittedwidth").toInt() == button->width() && button->property("fulltext").toString() == text)
        return;
    // These two properties are the button's memory: the check above compares against them, and
    // layoutcontrols() and changeEvent() read the whole text back from "fulltext". The font is not
    // part of the check, so a font change has to clear "fittedwidth" first.
    button->setProperty("fittedwidth", button->width());
    button->setProperty("fulltext", text);
    QString shown = text;
    // A button takes a single '&' as the mark of a shortcut key, so "A & B" is set as "A && B" to
    // show one. Measuring and eliding use the undoubled text, which is as wide as what appears.
    shown.replace('&', "&&");
    const int room = button->width() - 12;
    if (room > 0 && button->fontMetrics().horizontalAdvance(text) > room)
        shown = button->fontMetrics().elidedText(text, Qt::ElideLeft, room).replace('&', "&&");
    if (button->text() != shown) button->setText(shown);
    button->setToolTip(text);
}

// Tries 13 pixels, then 12 and so on, because a font's line height is usually more than its pixel
// size. If none fits, the result is the last size tried, 5.
QFont smallfont(const QFont& base) {
    QFont font = base;
    for (int pixels = smalltextheight; pixels > 4; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= smalltextheight) break;
    }
    return font;
}

QLabel* makelabel(QWidget* parent, Qt::Alignment alignment, const QString& name) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setObjectName(name);
    return label;
}

// Gives 0 for anything but a regular file and on failure. The error_code form keeps a file that
// vanishes after the check from raising an exception, which would otherwise leave through
// paintEvent().
long stylefilesize(const std::string& path) {
    if (filekind(path) != FileKind::regular) return 0;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<long>(size);
}

}  // namespace

CVelmoraView::CVelmoraView(CVelmoraDoc& document, CVelmoraApp& app, QWidget* parent)
    : QWidget(parent), document_(document), app_(app) {
    setObjectName("view");
    setAccessibleName(uitext("view.name"));
    setWhatsThis(uitext("help.view"));
    radiogroup_ = new QButtonGroup(this);
    for (int n = 0; n < styleslots; ++n) {
        // Slots count from 0 in the code and from 1 in what the user reads. The object names use
        // the control numbers: index 2 gives ctl103 for the radio button, ctl107 and ctl111 for
        // the arrows, ctl115 for the style and ctl119 for the MIDI files.
        const int slot = n + 1;
        auto* radio = new QRadioButton(this);
        radio->setObjectName(QString("ctl%1").arg(radiofirst + n));
        radio->setAccessibleName(uiformat("view.slot", {slot}));
        radio->setWhatsThis(uitext("help.view.slot"));
        // The id is the slot index, so idToggled below can hand it straight to SelectStyle().
        radiogroup_->addButton(radio, n);
        radio_[n] = radio;

        auto* style = new QPushButton(uitext(TextId::nostyleloaded), this);
        style->setObjectName(QString("ctl%1").arg(stylefirst + n));
        style->setWhatsThis(uitext("help.view.style"));
        style->setAccessibleDescription(uiformat("view.styledescription", {slot}));
        connect(style, &QPushButton::clicked, this, [this, n] { document_.EditStyleProperties(n); });
        style_[n] = style;

        auto* tomidi = new QPushButton("-->", this);
        tomidi->setObjectName(QString("ctl%1").arg(tomidifirst + n));
        tomidi->setAccessibleName(uiformat("view.tomidi", {slot}));
        tomidi->setToolTip(uiformat("view.tomidi", {slot}));
        tomidi->setWhatsThis(uitext("help.view.tomidi"));
        connect(tomidi, &QPushButton::clicked, this, [this, n] {
            // The conversion takes no slot and works on the document's current one, so an arrow
            // acts only while its own row is selected.
            if (n == document_.m_nCurStyle) document_.ConvertStyleToMidi();
        });
        tomidi_[n] = tomidi;

        auto* tostyle = new QPushButton("<--", this);
        tostyle->setObjectName(QString("ctl%1").arg(tostylefirst + n));
        tostyle->setAccessibleName(uiformat("view.tostyle", {slot}));
        tostyle->setToolTip(uiformat("view.tostyle", {slot}));
        tostyle->setWhatsThis(uitext("help.view.tostyle"));
        connect(tostyle, &QPushButton::clicked, this, [this, n] {
            if (n == document_.m_nCurStyle) document_.ConvertMidiToStyle();
        });
        tostyle_[n] = tostyle;

        auto* midi = new QPushButton(QString("sty%1_*.mid").arg(slot), this);
        midi->setObjectName(QString("ctl%1").arg(midifirst + n));
        midi->setWhatsThis(uitext("help.view.midi"));
        midi->setAccessibleDescription(uiformat("view.mididescription", {slot}));
        connect(midi, &QPushButton::clicked, this, [this, n] { document_.EditMidiProperties(n); });
        midi_[n] = midi;

        midiinfo_[n] = makelabel(this, Qt::AlignRight | Qt::AlignVCenter, QString("midiinfo%1").arg(slot));
        styleinfo_[n] = makelabel(this, Qt::AlignRight | Qt::AlignVCenter, QString("styleinfo%1").arg(slot));
        midiinfo_[n]->setWhatsThis(uitext("help.view.midiinfo"));
        styleinfo_[n]->setWhatsThis(uitext("help.view.styleinfo"));
    }
    playback_ = new SlotPlayback(app_, document_.host(), this);
    connect(playback_, &SlotPlayback::changed, this, &CVelmoraView::showplaying);
    for (int n = 0; n < styleslots; ++n) {
        auto* play = new QPushButton(this);
        play->setObjectName(QString("play%1").arg(n + 1));
        play->setCheckable(true);
        play->setAccessibleName(uiformat("library.playslot", {n + 1}));
        play->setToolTip(uiformat("library.playslot", {n + 1}));
        play->setWhatsThis(uitext("help.view.play"));
        // A click has already flipped the checkable button when this runs; showplaying() then sets
        // the mark from what really plays.
        connect(play, &QPushButton::clicked, this, [this, n] { playback_->toggle(document_.pathname(), n); });
        play_[n] = play;
    }
    showplaying();
    // Tab order follows the rows: each slot's controls from left to right.
    for (int n = 0; n < styleslots; ++n) {
        if (n > 0) setTabOrder(midi_[n - 1], radio_[n]);
        setTabOrder(radio_[n], style_[n]);
        setTabOrder(style_[n], tomidi_[n]);
        setTabOrder(tomidi_[n], tostyle_[n]);
        setTabOrder(tostyle_[n], midi_[n]);
    }
    // Has to follow the chains above: each call puts the play button directly after its radio
    // button, ahead of the style button that stood there.
    for (int n = 0; n < styleslots; ++n) setTabOrder(radio_[n], play_[n]);
    for (int n = 0; n < 3; ++n) {
        lines_[n] = makelabel(this, Qt::AlignLeft | Qt::AlignVCenter, QString("line%1").arg(n + 1));
        lines_[n]->setWhatsThis(uitext("help.view.lines"));
    }
    stylelabel_ = makelabel(this, Qt::AlignLeft | Qt::AlignVCenter, "stylelabel");
    midilabel_ = makelabel(this, Qt::AlignLeft | Qt::AlignVCenter, "midilabel");
    stylelabel_->setBuddy(style_[0]);
    midilabel_->setBuddy(midi_[0]);
    const QFont small = smallfont(font());
    for (int n = 0; n < styleslots; ++n) {
        midiinfo_[n]->setFont(small);
        styleinfo_[n]->setFont(small);
    }
    // However the button was checked: a click, the keyboard, an accessibility tool's toggle, setChecked().
    connect(radiogroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change of selection toggles two buttons, and only the newly checked one counts. The
        // comparison ends the round trip when SelectStyle() itself checked the button.
        if (checked && id != document_.m_nCurStyle) SelectStyle(id);
    });
    // Registered last, since OnUpdate() touches the radio buttons, the labels and the player; the
    // direct call after it fills them for the first time.
    document_.addobserver(this);
    OnUpdate();
}

CVelmoraView::~CVelmoraView() {
    // Without this the document would keep a pointer to a destroyed view. The document is held by
    // reference, so it must outlive the view.
    document_.removeobserver(this);
}

void CVelmoraView::OnUpdate() {
    // Also reads the lines and the information texts anew and repaints.
    SelectStyle(document_.m_nCurStyle);
    for (int n = 0; n < styleslots; ++n) {
        const QString name = stylenametext(document_.m_strStyleName[static_cast<size_t>(n)]);
        setbuttontext(style_[n], name);
        // The accessible name carries the slot number and the whole text, even where the button
        // shows only its end.
        style_[n]->setAccessibleName(uiformat("view.stylebutton", {n + 1, stdtext(name)}));
        const QString prefix = qtext(app_.midiprefix(n)) + "*.mid";
        setbuttontext(midi_[n], prefix);
        midi_[n]->setAccessibleName(uiformat("view.midibutton", {n + 1, stdtext(prefix)}));
    }
    showplaying();
}

void CVelmoraView::pathchanged() {
    playback_->stop();
}

void CVelmoraView::makeplayicons() {
    playicon_ = QIcon::fromTheme("media-playback-start", style()->standardIcon(QStyle::SP_MediaPlay));
    stopicon_ = QIcon::fromTheme("media-playback-stop", style()->standardIcon(QStyle::SP_MediaStop));
}

void CVelmoraView::showplaying() {
    const std::string& path = document_.pathname();
    // The first call comes from the constructor and makes the icons; later calls reuse them until
    // the style changes.
    if (playicon_.isNull()) makeplayicons();
    for (int n = 0; n < styleslots; ++n) {
        const bool plays = !path.empty() && playback_->isplaying(path, n);
        // setChecked() does not emit clicked, so updating the mark does not start or stop
        // anything.
        play_[n]->setChecked(plays);
        play_[n]->setIcon(plays ? stopicon_ : playicon_);
        // A new style has no file to play from yet.
        play_[n]->setEnabled(!path.empty());
    }
}

void CVelmoraView::SelectStyle(int nStyle) {
    if (nStyle < 0 || nStyle >= styleslots) nStyle = 0;
    // Stored before the radio button is checked: setChecked() runs the idToggled handler at once,
    // which finds the index already current and stops. In the other order it would enter
    // SelectStyle() again.
    document_.m_nCurStyle = nStyle;
    if (!radio_[nStyle]->isChecked()) radio_[nStyle]->setChecked(true);
    for (int n = 0; n < styleslots; ++n) {
        tomidi_[n]->setVisible(n == nStyle);
        tostyle_[n]->setVisible(n == nStyle);
    }
    refreshtexts();
    update();
}

void CVelmoraView::jobchanged() {
    // The job works on the selected slot of this file: the view's controls wait for it.
    const bool idle = !document_.showsbusy();
    for (int n = 0; n < styleslots; ++n)
        for (QWidget* control :
             {static_cast<QWidget*>(radio_[n]), static_cast<QWidget*>(style_[n]), static_cast<QWidget*>(tomidi_[n]),
              static_cast<QWidget*>(tostyle_[n]), static_cast<QWidget*>(midi_[n])})
            control->setEnabled(idle);
}

int CVelmoraView::helpcontext(const QPoint& point) const {
    if (!rect().contains(point)) return 0;
    // Climbs from the innermost widget under the point towards the view, so a hit inside a control
    // still finds it. childAt() skips hidden widgets, which leaves out the arrows of unselected
    // rows.
    for (QWidget* child = childAt(point); child != nullptr && child != this; child = child->parentWidget()) {
        for (int n = 0; n < styleslots; ++n) {
            const QWidget* controls[] = {radio_[n], tomidi_[n], tostyle_[n], style_[n], midi_[n]};
            // Must keep the order of the array above, as the same k picks the control and its
            // number. The first radio button gives 0x80000000, 143 shifted to 0x8F0000, and 101,
            // together 0x808F0065.
            const int numbers[] = {radiofirst + n, tomidifirst + n, tostylefirst + n, stylefirst + n, midifirst + n};
            for (int k = 0; k < 5; ++k)
                if (controls[k] == child)
                    return static_cast<int>(0x80000000u | (static_cast<unsigned>(formnumber) << 16) |
                                            static_cast<unsigned>(numbers[k]));
        }
    }
    // Labels, play buttons and bare space end here.
    return formhelpcontext;
}

void CVelmoraView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutcontrols();
}

void CVelmoraView::paintEvent(QPaintEvent* event) {
    // The lines are read anew at every repaint: the file may have changed meanwhile.
    refreshtexts();
    QWidget::paintEvent(event);
}

void CVelmoraView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The play buttons are there once the view is built.
    if (event->type() == QEvent::StyleChange && play_[0] != nullptr) {
        makeplayicons();
        showplaying();
    }
    if (event->type() == QEvent::FontChange) {
        // The small labels carry a pixel size of their own, so they have to be given a new font
        // derived from the view's.
        const QFont small = smallfont(font());
        for (int n = 0; n < styleslots; ++n) {
            midiinfo_[n]->setFont(small);
            styleinfo_[n]->setFont(small);
            // The button texts are fitted anew in the new font.
            for (QPushButton* button : {style_[n], midi_[n]}) {
                // An absent property reads as width 0, which differs from the real width and so
                // gets past the early return in setbuttontext().
                button->setProperty("fittedwidth", QVariant());
                setbuttontext(button, button->property("fulltext").toString());
            }
        }
        placelabels();
    }
}

void CVelmoraView::layoutcontrols() {
    const int width = this->width();
    const int height = this->height();
    if (width == 0) return;
    // The 140 is the 80 pixels above the rows plus four gaps of 15. A height of 300 gives rows of
    // 40 and no margin; 400 would give 65, is held at 60, and the first row starts at 90.
    const int h = std::clamp((height - 140) / 4, 20, 60);
    const int w = width >= 600 ? 250 : (width - 110) / 2;
    // A width of 640 gives w 250 and x 20; 500 gives w 195 and x 5. From 660 on, x is at least 30
    // and the play button stands clear of the style button.
    const int x = std::max((width - 2 * w - 100) / 2, 0);
    const int margin = (height - 4 * h - 140) / 2;
    int y = margin < 0 ? 80 : margin + 80;
    for (int n = 0; n < styleslots; ++n) {
        radio_[n]->setGeometry(x, y, 25, h);
        style_[n]->setGeometry(x + 30, y, w, h);
        tomidi_[n]->setGeometry(x + w + 35, y, 60, h / 2);
        // Measured from the bottom, so an odd height still ends flush: with h 25 both arrows are
        // 12 high and the second starts at 13.
        tostyle_[n]->setGeometry(x + w + 35, y + h - h / 2, 60, h / 2);
        midi_[n]->setGeometry(x + w + 100, y, w, h);
        // Left of the row where there is room, else over the start of the style button.
        play_[n]->setGeometry(x >= 30 ? x - 30 : x + 30, y, 26, std::min(h, 26));
        play_[n]->raise();
        y += h + 15;
    }
    // Only now are the widths final; buttons whose width stayed the same return early.
    for (int n = 0; n < styleslots; ++n) {
        setbuttontext(style_[n], style_[n]->property("fulltext").toString());
        setbuttontext(midi_[n], midi_[n]->property("fulltext").toString());
    }
    placelabels();
}

void CVelmoraView::placelabels() {
    const int width = this->width();
    for (int n = 0; n < 3; ++n)
        lines_[n]->setGeometry(lineleft, linetop + n * lineheight, width - 2 * lineleft, lineheight);
    const int textheight = fontMetrics().height();
    auto above = [textheight](QLabel* label, const QWidget* button) {
        label->setGeometry(button->x(), button->y() - 1 - textheight, button->width(), textheight);
    };
    above(stylelabel_, style_[0]);
    above(midilabel_, midi_[0]);
    // Right-aligned under its button and as wide; a text that needs more room (a font wider than the
    // one the rows were planned for) takes it from the gap on the left instead of being cut.
    auto below = [](QLabel* label, const QWidget* button, int leftmost) {
        // At a view width of 640 the first MIDI button spans 370 to 620 and leftmost is 305. A
        // text needing 280 starts at 340; one needing 400 is held at 305. The right edge stays at
        // 620.
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        const int right = button->x() + button->width();
        const int left = std::max(std::min(button->x(), right - needed), std::min(leftmost, button->x()));
        // One pixel of distance and 13 of text fit the 15 between two rows.
        label->setGeometry(left, button->y() + button->height() + 1, right - left, smalltextheight);
    };
    for (int n = 0; n < styleslots; ++n) {
        below(midiinfo_[n], midi_[n], style_[n]->x() + style_[n]->width() + 5);
        below(styleinfo_[n], style_[n], 0);
    }
}

void CVelmoraView::refreshtexts() {
    const std::string& path = document_.pathname();
    const QString file = path.empty() ? uitext(TextId::nofileloaded) : qtext(path);
    settext(lines_[0], uiformat(TextId::stylefilename, {stdtext(file)}), QString());
    settext(lines_[1], uitext(TextId::midioptimizedfor) + qtext(app_.keyboard()), QString());
    if (path.empty()) {
        lines_[2]->hide();
    } else {
        const long size = stylefilesize(path);
        QString text = uiformat(TextId::stylefilesize, {size});
        // A file of exactly the limit gets no warning.
        if (size > keyboardfilelimit) text += "   " + uitext(TextId::styletoolarge);
        settext(lines_[2], text, QString());
        lines_[2]->show();
    }
    settext(stylelabel_, uitext(TextId::stylepropertieslabel), QString());
    settext(midilabel_, uitext(TextId::midifileslabel), QString());
    for (int n = 0; n < styleslots; ++n) {
        settext(midiinfo_[n], qtext(document_.m_strMidiInfo[static_cast<size_t>(n)]),
                uiformat("view.midiinfo", {n + 1}));
        // The document has one style information text, for the selected slot, while the MIDI
        // information has an entry for each slot.
        const bool selected = n == document_.m_nCurStyle;
        settext(styleinfo_[n], selected ? qtext(document_.m_strStyleInfo) : QString(),
                uiformat("view.styleinfo", {n + 1}));
        styleinfo_[n]->setVisible(selected);
    }
    // Comes last because the labels under the buttons are sized by the texts just set.
    placelabels();
}
