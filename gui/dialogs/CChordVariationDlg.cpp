/*
 * Edits a table of variations by chord types through one set of boxes: chordtypetable holds all
 * the rows, the boxes show the row of m_nVariation. fill() goes from the table to the boxes and
 * storeselections() back, so a change of variation has to store, switch the index and then fill,
 * or selections are lost. The file is reached through fields_ alone, read in the constructor and
 * written in accept(), which first stores the row still on screen.
 */
#include "gui/dialogs/CChordVariationDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "gui/app/CVelmoraDoc.h"
#include "gui/app/UiText.h"

namespace {

// The table's place: the 20 boxes with their names, centred in the area between the variation box
// and the buttons, laid out anew for every size.
class TableArea : public QWidget {
public:
    // The array is kept by reference because the dialog fills it only after making this area;
    // until then its entries are null and place() skips them.
    TableArea(std::array<QComboBox*, stylechordtypes>& boxes, QWidget* parent) : QWidget(parent), boxes_(boxes) {
        setObjectName("chordtable");
        // Four columns of 110 and five rows of 35, with 10 to spare each way: 450 by 185.
        setMinimumSize(4 * CChordVariationDlg::columnstep + 10, 5 * CChordVariationDlg::rowstep + 10);
    }

    void place() {
        if (width() <= 0) return;
        for (int k = 0; k < stylechordtypes; ++k)
            if (QComboBox* box = boxes_[static_cast<size_t>(k)])
                box->setGeometry(CChordVariationDlg::boxrect(width(), height(), k));
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        for (int k = 0; k < stylechordtypes; ++k)
            painter.drawText(CChordVariationDlg::labelrect(width(), height(), k),
                             Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, qtext(chordtypename(k)));
    }

private:
    std::array<QComboBox*, stylechordtypes>& boxes_;
};

}  // namespace

// The grid of 440 by 175 is centred, and the type splits into row and column. Type 6 is row 1,
// column 2: in an area of 460 by 195 both margins are 10, so its box is at x = 10 + 220 + 63 = 293
// and y = 10 + 35 = 45.
QRect CChordVariationDlg::boxrect(int width, int height, int chordtype) {
    const int top = (height - 175) / 2;
    const int left = (width - 440) / 2;
    const int r = chordtype / 4;
    const int c = chordtype % 4;
    return QRect(left + columnstep * c + boxoffset, top + rowstep * r, boxwidth, boxheight);
}

// Must use the same grid as boxrect(). The name ends 60 from the column's left edge and the box
// begins at 63, which leaves a gap of 3.
QRect CChordVariationDlg::labelrect(int width, int height, int chordtype) {
    const int top = (height - 175) / 2;
    const int left = (width - 440) / 2;
    const int r = chordtype / 4;
    const int c = chordtype % 4;
    return QRect(left + columnstep * c, top + rowstep * r, labelwidth, boxheight);
}

CChordVariationDlg::CChordVariationDlg(CVelmoraDoc& document, int slot, QWidget* parent)
    : CVelmoraDialog(134, uitext("chordtable.caption"), parent), fields_(document, slot) {
    QStringList variations;
    for (int v = 0; v < stylevariations; ++v) variations << qtext(variationname(v));
    variation_ = makecombo(1014, variations, uitext("help.chordtable.variation"));
    variation_->setAccessibleName(uitext("chordtable.variation"));

    auto* table = new TableArea(boxes_, this);
    table_ = table;
    for (int k = 0; k < stylechordtypes; ++k) {
        auto* box = new QComboBox(table);
        box->setObjectName(QString("ctl%1").arg(firstbox + k));
        box->setAccessibleName(qtext(chordtypename(k)));
        box->setWhatsThis(uitext("help.chordtable.box"));
        box->setGeometry(0, 0, 100, 100);
        // 45 pixels must show "CV6" beside the arrow.
        box->setStyleSheet("QComboBox { padding: 0px 0px 0px 4px; } QComboBox::drop-down { width: 14px; }");
        boxes_[static_cast<size_t>(k)] = box;
    }
    // 0 where the file holds no valid value, or when it cannot be read.
    for (auto& row : chordtypetable) row.fill(0);
    fields_.read([this](StyleWriter& writer) {
        for (int v = 0; v < stylevariations; ++v)
            for (int t = 0; t < stylechordtypes; ++t) {
                int value = 0;
                // The writer counts chord types from 1 and the table from 0, hence t + 1 here and
                // in accept().
                chordtypetable[static_cast<size_t>(v)][static_cast<size_t>(t)] =
                    writer.getchordvariation(v, t + 1, value) ? value : 0;
            }
    });
    fill();
    // Connected after the first fill(), so that variationchanged() cannot store selections before
    // the table has been read.
    connect(variation_, &QComboBox::currentIndexChanged, this, &CChordVariationDlg::variationchanged);

    auto* top = new QHBoxLayout;
    top->addWidget(variation_);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addWidget(makebuttons());
    table->place();
}

void CChordVariationDlg::fill() {
    // The number of choices depends on the variation, so the boxes are emptied and filled anew
    // each time.
    const int last = lastchordvariation(m_nVariation);
    for (int k = 0; k < stylechordtypes; ++k) {
        QComboBox* box = boxes_[static_cast<size_t>(k)];
        box->clear();
        for (int c = 0; c <= last; ++c) box->addItem(qtext(chordvariationname(c)));
        const int entry = chordtypetable[static_cast<size_t>(m_nVariation)][static_cast<size_t>(k)];
        // A value the variation has no item for leaves the box without selection.
        box->setCurrentIndex(entry >= 0 && entry <= last ? entry : -1);
    }
}

// A box without selection gives -1. A value too high for its variation therefore becomes -1 in the
// table once its row is stored, and accept() passes over it.
void CChordVariationDlg::storeselections() {
    for (int k = 0; k < stylechordtypes; ++k)
        chordtypetable[static_cast<size_t>(m_nVariation)][static_cast<size_t>(k)] =
            boxes_[static_cast<size_t>(k)]->currentIndex();
}

void CChordVariationDlg::variationchanged(int index) {
    // The boxes still show the old variation, so this has to come before m_nVariation changes.
    storeselections();
    m_nVariation = std::max(index, 0);
    fill();
}

void CChordVariationDlg::accept() {
    storeselections();
    fields_.writeback([this](StyleWriter& writer) {
        bool written = true;
        for (int v = 0; v < stylevariations; ++v)
            for (int t = 0; t < stylechordtypes; ++t) {
                const int entry = chordtypetable[static_cast<size_t>(v)][static_cast<size_t>(t)];
                // What the variation has no chord variation for stays as it is in the file.
                if (entry < 0 || entry > lastchordvariation(v)) continue;
                // The call stands left of the &&, so one failed entry does not keep the later ones
                // from being written, yet the result stays false.
                written = writer.setchordvariation(v, t + 1, entry) && written;
            }
        return written;
    });
    CVelmoraDialog::accept();
}
