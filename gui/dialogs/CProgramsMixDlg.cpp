/*
 * Shows the program, volume and pan of each track of a style slot and writes them back on OK. The
 * constructor builds one grid column for each track, then reads the slot through fields_ into
 * plain values and fills the controls from them. The arrays of controls share the track number as
 * index, and showvolume and showpan keep the text under a slider in step with it. accept goes the
 * other way: it copies the controls into plain values and lets a job write them. Both jobs work on
 * such copies because widgets belong to the GUI thread.
 */
#include "gui/dialogs/CProgramsMixDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "gui/app/CVelmoraDoc.h"
#include "gui/app/UiText.h"
#include "gui/dialogs/ProgramNames.h"
#include "text/TextIds.h"
#include "text/Texts.h"

namespace {

constexpr int maxvolume = 127;

}  // namespace

// The list holds the banks one after the other, so an item is bank * programsperbank + program.
// With 128 programs in a bank, bank 1 program 5 is item 133 and bank 2 program 3 is item 259.
// accept undoes this by division and remainder.
int CProgramsMixDlg::programitem(int bank, int program) {
    bank = std::clamp(bank, 0, programbanks - 1);
    program = std::max(program, 0);
    // This comes before the range check, so a high program in the drum bank falls back to the
    // first kit, item 256, and not to -1: bank 2 program 200 gives 256, bank 0 program 200 gives
    // -1.
    if (bank == programbanks - 1 && program >= drumkits) program = 0;
    // A program byte beyond 127 names no program of its bank.
    if (program >= programsperbank) return -1;
    const int item = bank * programsperbank + program;
    return item < programnamecount ? item : -1;
}

CProgramsMixDlg::CProgramsMixDlg(CVelmoraDoc& document, int slot, QWidget* parent)
    : CVelmoraDialog(142, uitext("programsmix.caption"), parent), fields_(document, slot) {
    const QStringList heads = uitextlist("tracks.heads");
    QStringList names;
    for (const char* name : programnames()) names << QString::fromLatin1(name);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    QLabel* programlabel = makelabel(uitext("programsmix.program"), nullptr);
    QLabel* volumelabel = makelabel(uitext("programsmix.volume"), nullptr);
    QLabel* panlabel = makelabel(uitext("programsmix.pan"), nullptr);
    grid->addWidget(programlabel, 1, 0);
    grid->addWidget(volumelabel, 2, 0, Qt::AlignTop);
    grid->addWidget(panlabel, 4, 0);
    // Control numbers are a first number plus the track. The first numbers lie six apart, so six
    // tracks fill each block exactly and one more would run into the next. Column 0 holds the row
    // labels, hence t + 1 in the grid.
    for (int t = 0; t < styletracks; ++t) {
        // value gives an empty text if the list of heads is shorter than the tracks.
        const QString head = heads.value(t);
        auto* title = new QLabel(head, this);
        title->setObjectName(QString("head%1").arg(t));
        title->setAccessibleName(head);
        title->setAlignment(Qt::AlignCenter);

        QComboBox* program = makecombo(firstprogram + t, {}, uitext("help.programsmix.program"));
        program->setAccessibleName(uiformat("programsmix.programof", {stdtext(head)}));
        program->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        programs_[static_cast<size_t>(t)] = program;

        auto* volume = new QSlider(Qt::Vertical, this);
        volume->setObjectName(QString("ctl%1").arg(firstvolume + t));
        volume->setAccessibleName(uiformat("programsmix.volumeof", {stdtext(head)}));
        volume->setWhatsThis(uitext("help.programsmix.volume"));
        volume->setMinimumHeight(100);
        volume->setTickPosition(QSlider::TicksBothSides);
        volume->setTickInterval(16);
        volumes_[static_cast<size_t>(t)] = volume;
        // The question mark stays until showvolume replaces it, so it marks a volume that was not
        // read.
        auto* volumetext = new QLabel("?", this);
        volumetext->setObjectName(QString("ctl%1").arg(firstvolumetext + t));
        volumetext->setAlignment(Qt::AlignCenter);
        volumetexts_[static_cast<size_t>(t)] = volumetext;

        auto* pan = new QSlider(Qt::Horizontal, this);
        pan->setObjectName(QString("ctl%1").arg(firstpan + t));
        pan->setAccessibleName(uiformat("programsmix.panof", {stdtext(head)}));
        pan->setWhatsThis(uitext("help.programsmix.pan"));
        pan->setTickPosition(QSlider::TicksBelow);
        pan->setTickInterval(15);
        pans_[static_cast<size_t>(t)] = pan;
        auto* pantext = new QLabel("?", this);
        pantext->setObjectName(QString("ctl%1").arg(firstpantext + t));
        pantext->setAlignment(Qt::AlignCenter);
        pantexts_[static_cast<size_t>(t)] = pantext;

        grid->addWidget(title, 0, t + 1);
        grid->addWidget(program, 1, t + 1);
        grid->addWidget(volume, 2, t + 1, Qt::AlignHCenter);
        grid->addWidget(volumetext, 3, t + 1);
        grid->addWidget(pan, 4, t + 1);
        grid->addWidget(pantext, 5, t + 1);
        volumetext->setAccessibleName(volume->accessibleName());
        pantext->setAccessibleName(pan->accessibleName());
    }

    // The job reads the values on its own thread; the controls take them here.
    struct Track {
        int bank = 0, program = 0, volume = 0, pan = 0;
    };
    std::array<Track, styletracks> tracks{};
    // The result tells whether the slot could be read. If not, the boxes stay empty and a warning
    // follows at the end.
    const bool read = fields_.read([&tracks](StyleWriter& writer) {
        for (int t = 0; t < styletracks; ++t) {
            Track& track = tracks[static_cast<size_t>(t)];
            writer.getprogram(t, track.bank, track.program);
            writer.getvolume(t, track.volume);
            writer.getpan(t, track.pan);
        }
    });
    if (read) {
        for (int t = 0; t < styletracks; ++t) {
            const Track& track = tracks[static_cast<size_t>(t)];
            programs_[static_cast<size_t>(t)]->addItems(names);
            // Filling an empty box selects its first item. An index of -1 clears that again, so a
            // program the list does not have shows as no selection.
            programs_[static_cast<size_t>(t)]->setCurrentIndex(programitem(track.bank, track.program));
            // The range has to be set before the value: a new slider ends at 99 and would cut a
            // volume of 127 down to that.
            volumes_[static_cast<size_t>(t)]->setRange(0, maxvolume);
            volumes_[static_cast<size_t>(t)]->setValue(std::max(track.volume, 0));
            // Called by hand because the signals are not connected yet. Even a connected slider
            // would say nothing for a value of 0, as it already stands there, and the question
            // mark would stay.
            showvolume(t);
            pans_[static_cast<size_t>(t)]->setRange(0, panprogram);
            pans_[static_cast<size_t>(t)]->setValue(std::max(track.pan, 0));
            showpan(t);
        }
    }
    // Connected also when nothing was read; moving a slider then replaces its question mark.
    for (int t = 0; t < styletracks; ++t) {
        connect(volumes_[static_cast<size_t>(t)], &QSlider::valueChanged, this, [this, t] { showvolume(t); });
        connect(pans_[static_cast<size_t>(t)], &QSlider::valueChanged, this, [this, t] { showpan(t); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(makebuttons());
    // The warning comes last, when the dialog is fully built; the constructor still completes
    // normally.
    if (!read) document.host().showwarning(Texts::format(TextId::cannotopenformodification, {document.pathname()}));
}

void CProgramsMixDlg::showvolume(int track) {
    QLabel* text = volumetexts_[static_cast<size_t>(track)];
    text->setText(QString::number(volumes_[static_cast<size_t>(track)]->value()));
}

void CProgramsMixDlg::showpan(int track) {
    QLabel* text = pantexts_[static_cast<size_t>(track)];
    // The name means the function that words a pan value. In the constructor a local label of the
    // same name hides it, so the texts there are set through this method.
    text->setText(qtext(panlabel(pans_[static_cast<size_t>(track)]->value())));
}

void CProgramsMixDlg::accept() {
    // Taken from the controls here; the job writes them on its own thread.
    std::array<std::array<int, 3>, styletracks> values{};
    for (int t = 0; t < styletracks; ++t) {
        // A box without selection writes the first program.
        values[static_cast<size_t>(t)] = {std::max(programs_[static_cast<size_t>(t)]->currentIndex(), 0),
                                          volumes_[static_cast<size_t>(t)]->value(),
                                          pans_[static_cast<size_t>(t)]->value()};
    }
    // values is captured by reference, so it has to outlive the job; it is a local of accept and
    // stays alive until writeback has returned.
    fields_.writeback([&values](StyleWriter& writer) {
        bool written = true;
        for (int t = 0; t < styletracks; ++t) {
            const auto& [item, volume, pan] = values[static_cast<size_t>(t)];
            // An item splits back into bank and program: 259 gives 2 and 3. The setter stands left
            // of && so that it runs even after an earlier one failed; the other way round, the
            // first failure would skip all later writes.
            written = writer.setprogram(t, item / programsperbank, item % programsperbank) && written;
            written = writer.setvolume(t, volume) && written;
            written = writer.setpan(t, pan) && written;
        }
        return written;
    });
    CVelmoraDialog::accept();
}
