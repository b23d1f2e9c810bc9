#include "gui/widgets/VariantGrid.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "gui/app/UiText.h"
#include "midi/MidiFile.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

constexpr int widecolumn = 80;
constexpr int wideleft = 80;
constexpr int widewidth = 572;
constexpr int narrowestcolumn = 50;

// Reads a variant file up to its first step in time: a file that never makes one holds only the
// set-up events at its start.
class FirstStep : public MidiFile {
public:
    FirstStep() : MidiFile(nullptr, nullptr, readmode) {}
    bool empty = true;

    void deltatime(uint32_t units) override {
        if (units == 0) return;
        empty = false;
        // Nothing more is needed from this file.
        trackdone = true;
        failed = true;
    }
    void error(const char*) override {}
    void warning(const char*) override {}
};

}  // namespace

VariantGrid::Geometry VariantGrid::geometry(int width) {
    if (width >= widewidth) return {wideleft, widecolumn};
    Geometry g{wideleft, (width - 92) / 6};
    if (g.columnwidth < narrowestcolumn) g = {0, (width - 10) / 6};
    return g;
}

bool VariantGrid::holdsevents(const std::string& file, bool& readable) {
    readable = false;
    // A FIFO would block the reading, a folder is no file, and a file larger than any variant file can be
    // is not read through.
    std::error_code error;
    if (filekind(file) != FileKind::regular || std::filesystem::file_size(file, error) > maxvariantfilebytes || error)
        return false;
    FirstStep reader;
    if (!reader.open(file.c_str(), nullptr, MidiFile::readmode)) return false;
    readable = true;
    reader.read();
    reader.close();
    return !reader.empty;
}

VariantGrid::VariantGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("variantgrid");
    setAccessibleName(uitext("variants.grid"));
    for (int k = 0; k < stylevariants; ++k) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString("ctl%1").arg(firstbutton + k));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        const int variation = indexvariation(k);
        const int chordvariation = indexchordvariation(k);
        button->setAccessibleName(qtext(variantname(variation, chordvariation)));
        button->setText(qtext(variantcode(variation, chordvariation)));
        connect(button, &QPushButton::clicked, this, [this, k] { emit variantclicked(k); });
        button->installEventFilter(this);
        buttons_[static_cast<size_t>(k)] = button;
    }
    refresh();
}

void VariantGrid::setprefix(const std::string& prefix) {
    files_ = true;
    prefix_ = prefix;
    refresh();
}

void VariantGrid::showall() {
    files_ = false;
    prefix_.clear();
    refresh();
}

int VariantGrid::top() const {
    return fontMetrics().height() + 2;
}

QRect VariantGrid::columnlabelrect(int chordvariation) const {
    const Geometry g = geometry(width());
    const int height = fontMetrics().boundingRect("W").height();
    return QRect(g.left + chordvariation * (g.columnwidth + columngap), top() - height, g.columnwidth, height);
}

QRect VariantGrid::rowlabelrect(int variation) const {
    const Geometry g = geometry(width());
    return QRect(2, top() + variation * (rowheight + rowgap), g.left, rowheight);
}

void VariantGrid::refresh() {
    placebuttons();
    lookatfiles();
}

void VariantGrid::placebuttons() {
    const Geometry g = geometry(width());
    int y = top();
    for (int v = 0; v < stylevariations; ++v) {
        int x = g.left;
        for (int c = 0; c <= lastchordvariation(v); ++c) {
            QPushButton* button = buttons_[static_cast<size_t>(variantindex(v, c))];
            if (g.columnwidth > 0) button->setGeometry(x, y, g.columnwidth, rowheight);
            // Every cell keeps its place, also where there is no button.
            x += g.columnwidth + columngap;
        }
        y += rowheight + rowgap;
    }
    update();
}

void VariantGrid::lookatfiles() {
    for (int v = 0; v < stylevariations; ++v) {
        for (int c = 0; c <= lastchordvariation(v); ++c) {
            QPushButton* button = buttons_[static_cast<size_t>(variantindex(v, c))];
            QString text = qtext(variantcode(v, c));
            QString name = qtext(variantname(v, c));
            bool shown = true;
            if (files_) {
                bool readable = false;
                const bool events = holdsevents(variantfilename(prefix_, v, c), readable);
                shown = readable;
                if (readable && !events) {
                    text += "*";
                    name = uiformat("variants.empty", {stdtext(name)});
                }
            }
            button->setText(text);
            button->setAccessibleName(name);
            button->setVisible(shown);
        }
    }
}

QSize VariantGrid::sizeHint() const {
    return QSize(widewidth, top() + stylevariations * (rowheight + rowgap));
}

QSize VariantGrid::minimumSizeHint() const {
    return QSize(6 * narrowestcolumn + 10, sizeHint().height());
}

void VariantGrid::setplaying(int variant) {
    playing_ = variant >= 0 && variant < stylevariants ? variant : -1;
    const QIcon mark = QIcon::fromTheme("media-playback-start", style()->standardIcon(QStyle::SP_MediaPlay));
    for (int k = 0; k < stylevariants; ++k) {
        QPushButton* button = buttons_[static_cast<size_t>(k)];
        const bool plays = k == playing_;
        // Only the playing button can be checked: a click on any other must not check it.
        button->setCheckable(plays);
        button->setChecked(plays);
        button->setIcon(plays ? mark : QIcon());
        button->setAccessibleDescription(plays ? uitext("variants.playing") : QString());
    }
}

bool VariantGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (int k = 0; k < stylevariants; ++k)
            if (watched == buttons_[static_cast<size_t>(k)])
                emit varianthovered(event->type() == QEvent::Enter ? k : -1);
    }
    return QWidget::eventFilter(watched, event);
}

void VariantGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The files have not changed with the size.
    if (width() > 0) placebuttons();
}

void VariantGrid::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) placebuttons();
}

void VariantGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int c = 0; c < stylechordvariations; ++c)
        painter.drawText(columnlabelrect(c), Qt::AlignCenter, qtext(chordvariationname(c)));
    for (int v = 0; v < stylevariations; ++v)
        painter.drawText(rowlabelrect(v), Qt::AlignRight | Qt::AlignVCenter, qtext(variationname(v) + ": "));
}
