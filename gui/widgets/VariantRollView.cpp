#include "gui/widgets/VariantRollView.h"

#include <QBuffer>
#include <QPainter>
#include <QPen>

#include <algorithm>

#include "base/ReplacementFile.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/DialogAnswers.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// Room for the heading above the lanes and for the track names to their left.
constexpr int headingheight = 22;
constexpr int namewidth = 48;
constexpr int margin = 4;
// A lane spans at least this many keys, so that a lone note is a bar, not the whole lane.
constexpr int minimumkeys = 12;
// The palest shade a note gets (velocity 1), as a share of the full colour.
constexpr double palest = 0.25;

const QColor background(250, 250, 247);
const QColor laneshade(236, 236, 232);
const QColor barline(120, 120, 120);
const QColor beatline(205, 205, 200);

}  // namespace

VariantRollView::VariantRollView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(uitext("roll.accessible"));
    setplaceholder(uitext("roll.empty"));
}

void VariantRollView::setpicture(const VariantPicture& picture) {
    picture_ = picture;
    haspicture_ = picture_.measures() > 0 && picture_.length() > 0;
    setAccessibleDescription(haspicture_ ? heading() : placeholder_);
    update();
}

void VariantRollView::setplaceholder(const QString& text) {
    placeholder_ = text;
    haspicture_ = false;
    setAccessibleDescription(text);
    update();
}

QSize VariantRollView::sizeHint() const {
    return QSize(480, 300);
}

QSize VariantRollView::minimumSizeHint() const {
    return QSize(240, 150);
}

QColor VariantRollView::trackcolour(int track) {
    static const QColor colours[styletracks] = {QColor(200, 40, 40), QColor(220, 130, 20), QColor(40, 110, 200),
                                                QColor(30, 150, 70), QColor(140, 60, 180), QColor(20, 150, 160)};
    return track >= 0 && track < styletracks ? colours[track] : QColor(90, 90, 90);
}

QColor VariantRollView::noteshade(int track, int velocity) {
    const QColor full = trackcolour(track);
    const double share = palest + (1.0 - palest) * std::clamp(velocity, 1, 127) / 127.0;
    auto mix = [share](int colour, int paper) { return static_cast<int>(paper + (colour - paper) * share + 0.5); };
    return QColor(mix(full.red(), background.red()), mix(full.green(), background.green()),
                  mix(full.blue(), background.blue()));
}

QRectF VariantRollView::lanesarea(const QSize& size) {
    return QRectF(namewidth, headingheight, size.width() - namewidth - margin, size.height() - headingheight - margin);
}

QRectF VariantRollView::lanerect(const QSize& size, int track) const {
    if (!haspicture_ || track < 0 || track >= styletracks) return {};
    const QRectF area = lanesarea(size);
    const double height = area.height() / styletracks;
    return QRectF(area.left(), area.top() + height * track, area.width(), height);
}

void VariantRollView::lanekeys(int track, int& lowest, int& highest) const {
    if (!picture_.keyrange(track, lowest, highest)) {
        lowest = 60;
        highest = 60;
    }
    const int missing = minimumkeys - (highest - lowest + 1);
    if (missing > 0) {
        lowest -= missing / 2;
        highest += missing - missing / 2;
    }
}

QRectF VariantRollView::noterect(const QSize& size, const PictureNote& note) const {
    const QRectF lane = lanerect(size, note.track);
    if (lane.isEmpty()) return {};
    int lowest = 0;
    int highest = 0;
    lanekeys(note.track, lowest, highest);
    const double keyheight = lane.height() / (highest - lowest + 1);
    const double perunit = lane.width() / picture_.length();
    const double left = lane.left() + note.start * perunit;
    const double width = std::max(1.0, note.length * perunit);
    const double top = lane.top() + (highest - note.key) * keyheight;
    return QRectF(left, top, std::min(width, lane.right() - left), std::max(1.0, keyheight));
}

QString VariantRollView::heading() const {
    QString text = QString::fromStdString(picture_.variantname());
    if (text.isEmpty()) text = uitext("roll.variant");
    if (picture_.keycode() >= 0) {
        // The names of the variant properties' list, C to Bm; a code past Bm names C or Cm.
        const int key = keytonic(picture_.keycode()) * 2 + (keyisminor(picture_.keycode()) ? 1 : 0);
        text += "   " + uiformat("roll.key", {stdtext(uitextlist("variantprops.keys").value(key))});
    }
    text += "   " + uiformat("roll.length", {picture_.measures(), durationtext(picture_.microseconds())});
    return text;
}

void VariantRollView::draw(QPainter& painter, const QSize& size) const {
    painter.fillRect(QRect(QPoint(0, 0), size), background);
    if (!haspicture_) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
        return;
    }
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(margin, 0, size.width() - 2 * margin, headingheight), Qt::AlignLeft | Qt::AlignVCenter,
                     heading());
    for (int track = 0; track < styletracks; ++track) {
        const QRectF lane = lanerect(size, track);
        if (track % 2 == 1) painter.fillRect(lane, laneshade);
        painter.setPen(trackcolour(track));
        painter.drawText(QRectF(0, lane.top(), namewidth - margin, lane.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(trackname(track)));
    }
    // The grid across all lanes: beats light, barlines dark.
    const QRectF area = lanesarea(size);
    const double perunit = area.width() / picture_.length();
    for (uint32_t beat : picture_.beats()) {
        painter.setPen(QPen(beatline, 1));
        const double x = area.left() + beat * perunit;
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    for (const GridMeasure& measure : picture_.grid()) {
        painter.setPen(QPen(barline, 1));
        const double x = area.left() + measure.unit * perunit;
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    painter.setPen(QPen(barline, 1));
    painter.drawLine(QPointF(area.right(), area.top()), QPointF(area.right(), area.bottom()));
    for (const PictureNote& note : picture_.notes())
        painter.fillRect(noterect(size, note), noteshade(note.track, note.velocity));
}

void VariantRollView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter, size());
}

QImage VariantRollView::render(const QSize& size) const {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font());
    draw(painter, size);
    return image;
}

bool VariantRollView::savepng(const QString& path, const QSize& size, QString& error) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!render(size).save(&buffer, "PNG")) {
        error = uitext("roll.pngfailed");
        return false;
    }
    ReplacementFile out(path.toStdString());
    bool closeerror = false;
    if (out.file() == nullptr ||
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out.file()) !=
            static_cast<size_t>(bytes.size()) ||
        !out.commit(closeerror)) {
        error = out.refused().empty() ? uitext("roll.pngfailed") : QString::fromStdString(out.refused());
        return false;
    }
    return true;
}

bool VariantRollView::saveas(const QString& suggested, QString& error) {
    error.clear();
    FileRequest request;
    request.parent = this;
    request.caption = plaintext(uitext("roll.save"));
    request.filter = uitext("filter.png");
    request.suffix = "png";
    request.start = suggested;
    request.save = true;
    const QString path = DialogAnswers::current().file(request);
    if (path.isEmpty()) return false;
    QString why;
    if (savepng(path, size().expandedTo(minimumSizeHint()), why)) return true;
    error = path + ": " + why;
    return false;
}
