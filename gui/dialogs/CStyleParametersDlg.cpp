/*
 * Shows three groups of per-track settings of a style slot in a grid with one column per track,
 * and writes them back. The constructor reads the file into the public arrays and sets the
 * controls from them; accept() goes the other way, from controls to arrays and then to the file.
 * Arrays and controls share the index k, to which the first track number of the group is added.
 * Tension has three tracks instead of four, so its index is one less than the grid column.
 */
#include "gui/dialogs/CStyleParametersDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/app/UiText.h"
#include "vocabulary/StyleVocabulary.h"

CStyleParametersDlg::CStyleParametersDlg(CVelmoraDoc& document, int slot, QWidget* parent)
    : CVelmoraDialog(147, uitext("parameters.caption"), parent), fields_(document, slot) {
    fields_.read([this](StyleWriter& writer) {
        // The switches only where the file holds them.
        for (int k = 0; k < 4; ++k) {
            // Fresh for each track, so that a value from the track before cannot slip in; when the
            // getter fails, the switch keeps its default of off.
            bool on = false;
            int wrap = 0;
            if (writer.getretrigger(firstretriggertrack + k, on)) retriggerchecked[static_cast<size_t>(k)] = on;
            // A stored value outside 1 to 12 is none the box has: it shows no selection and stays.
            wrapvalues[static_cast<size_t>(k)] = writer.getwrap(firstretriggertrack + k, wrap) ? wrap : 0;
        }
        for (int k = 0; k < 3; ++k) {
            bool on = false;
            if (writer.gettension(firsttensiontrack + k, on)) tensionchecked[static_cast<size_t>(k)] = on;
        }
    });

    // Columns BASS, ACC1, ACC2, ACC3: the tracks 2 to 5.
    const QStringList heads = uitextlist("tracks.heads");
    QStringList wraps;
    // The point w stands at index w - 1, so a wrap-around point of 8 is index 7.
    for (int w = 1; w <= maxwrap; ++w) wraps << QString::number(w);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    // Adds a bold heading across all four columns, with the text key as its object name.
    auto heading = [this, grid](const char* key, int row) {
        auto* label = new QLabel(uitext(key), this);
        label->setObjectName(key);
        label->setAccessibleName(label->text());
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        grid->addWidget(label, row, 0, 1, 4);
    };
    heading("parameters.wrap", 0);
    heading("parameters.tension", 3);
    heading("parameters.retrigger", 5);
    for (int k = 0; k < 4; ++k) {
        // The heads are indexed by track number, not by k; value() gives an empty text if the list
        // is too short.
        const QString head = heads.value(firstretriggertrack + k);
        QComboBox* wrap = makecombo(firstwrap + k, wraps, uitext("help.parameters.wrap"));
        wrap->setAccessibleName(uiformat("parameters.wrapof", {stdtext(head)}));
        // A 0 in the array becomes index -1, which clears the selection; without this call the box
        // would show its first entry, 1.
        wrap->setCurrentIndex(wrapvalues[static_cast<size_t>(k)] - 1);
        wrap_[static_cast<size_t>(k)] = wrap;
        // The boxes show no name of their own: their tracks stand above them.
        auto* column = new QLabel(head, this);
        column->setObjectName(QString("column%1").arg(k));
        column->setAccessibleName(head);
        grid->addWidget(column, 1, k);
        grid->addWidget(wrap, 2, k);

        auto* retrigger = new QCheckBox(head, this);
        retrigger->setObjectName(QString("ctl%1").arg(firstretrigger + k));
        retrigger->setAccessibleName(head);
        retrigger->setAccessibleDescription(uitext("parameters.retrigger"));
        retrigger->setWhatsThis(uitext("help.parameters.retrigger"));
        retrigger->setChecked(retriggerchecked[static_cast<size_t>(k)]);
        retrigger_[static_cast<size_t>(k)] = retrigger;
        grid->addWidget(retrigger, 6, k);
        // The bass has no tension box. From here on column k belongs to tension index k - 1:
        // column 1 is index 0 and control 1054, column 3 is index 2 and control 1056.
        if (k == 0) continue;

        auto* tension = new QCheckBox(head, this);
        tension->setObjectName(QString("ctl%1").arg(firsttension + k - 1));
        tension->setAccessibleName(head);
        tension->setAccessibleDescription(uitext("parameters.tension"));
        tension->setWhatsThis(uitext("help.parameters.tension"));
        tension->setChecked(tensionchecked[static_cast<size_t>(k - 1)]);
        tension_[static_cast<size_t>(k - 1)] = tension;
        grid->addWidget(tension, 4, k);
    }
    // Rows 3 and 5 hold the second and third heading; the extra height separates each from the
    // group above.
    grid->setRowMinimumHeight(3, 28);
    grid->setRowMinimumHeight(5, 28);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(makebuttons());
}

// The controls are copied into the arrays first, because the writing below works from the arrays
// alone.
void CStyleParametersDlg::accept() {
    for (int k = 0; k < 4; ++k) {
        retriggerchecked[static_cast<size_t>(k)] = retrigger_[static_cast<size_t>(k)]->isChecked();
        // No selection gives 0, which is no wrap-around point.
        wrapvalues[static_cast<size_t>(k)] = wrap_[static_cast<size_t>(k)]->currentIndex() + 1;
    }
    for (int k = 0; k < 3; ++k) tensionchecked[static_cast<size_t>(k)] = tension_[static_cast<size_t>(k)]->isChecked();
    fields_.writeback([this](StyleWriter& writer) {
        bool written = true;
        for (int k = 0; k < 4; ++k) {
            // The setter stands to the left of && on purpose: it runs even when an earlier one has
            // failed, so one failure does not keep the other settings from being tried. The result
            // is true only if all the calls made succeeded.
            written = writer.setretrigger(firstretriggertrack + k, retriggerchecked[static_cast<size_t>(k)]) && written;
            const int wrap = wrapvalues[static_cast<size_t>(k)];
            // A box without a selection has given 0 and is skipped, so the file's own value
            // remains and does not count as a failure.
            if (wrap >= 1) written = writer.setwrap(firstretriggertrack + k, wrap) && written;
            if (k < 3)
                written = writer.settension(firsttensiontrack + k, tensionchecked[static_cast<size_t>(k)]) && written;
        }
        return written;
    });
    // The dialog ends with OK whatever came of the writing, as the result of writeback() is not
    // looked at here.
    CVelmoraDialog::accept();
}
