/*
 * Turns the chord chart into a song in one chain of parsing, planning and rendering, which the
 * check while typing, playback and saving share through song(). Playback runs either a SongPlayer
 * over playing_ or a LiveArranger fed by a MIDI port, so at most one of player_ and live_ is set.
 * Both use the style and the output, which have to outlive them; play() therefore begins with
 * stop(), which takes things down from the input to the output. A section press is passed to the
 * live arranger, or splices a newly rendered tail into the running song.
 */
#include "gui/dialogs/CArrangerDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "arranger/Arranger.h"
#include "arranger/ChordChart.h"
#include "arranger/LiveArranger.h"
#include "arranger/SongFile.h"
#include "arranger/SongPlayer.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/UiText.h"
#include "player/PortInput.h"
#include "player/WavRender.h"

namespace {

constexpr const char* examplechart = "Intro1 | C | Am | F | G7 |\nVar1 | C | Am | F . G7 . | C |\nFill1 | C |\n"
                                     "Ending1 | C";
// The General MIDI description, for the built-in synthesizer.
constexpr const char* synthesizerkeyboard = "gm";

// The section buttons: their text key and the variation each asks for.
struct SectionButton {
    const char* key;
    // Passed on unchanged to section(), and also part of the button's object name, as in
    // "section8" for the fill.
    int variation;
};
// The order here is the order of the buttons in the row; the variations need not follow one
// another.
constexpr SectionButton sectionbuttons[] = {
    {"arranger.intro", 4}, {"arranger.var1", 0}, {"arranger.var2", 1},   {"arranger.var3", 2},
    {"arranger.var4", 3},  {"arranger.fill", 8}, {"arranger.ending", 6},
};

}  // namespace

// Slots count from 0 here and from 1 in the caption, so slot 2 is shown as 3.
CArrangerDlg::CArrangerDlg(CVelmoraDoc& document, int slot, QWidget* parent)
    : CVelmoraDialog(170, uiformat("arranger.caption", {slot + 1}), parent), document_(document),
      slot_(std::clamp(slot, 0, styleslots - 1)) {
    chart_ = new QPlainTextEdit(this);
    chart_->setObjectName("chart");
    chart_->setPlainText(examplechart);
    chart_->setWhatsThis(uitext("help.arranger.chart"));
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    status_->setWhatsThis(uitext("help.arranger.status"));
    tempo_ = new QSpinBox(this);
    tempo_->setObjectName("tempo");
    tempo_->setRange(stylemintempo, stylemaxtempo);
    tempo_->setWhatsThis(uitext("help.arranger.tempo"));
    input_ = new QComboBox(this);
    input_->setObjectName("input");
    input_->setWhatsThis(uitext("help.arranger.input"));
    // Item 0 stands for no live input, so a current index above 0 means elsewhere that a port is
    // chosen.
    input_->addItem(uitext("arranger.noinput"));
    std::vector<std::string> ports;
    MessageList ignored;  // without ports there is just no live input to choose
    if (PortInput::listports(ports, ignored))
        for (const std::string& port : ports) input_->addItem(qtext(port));
    split_ = new QSpinBox(this);
    split_->setObjectName("split");
    split_->setRange(1, 127);
    split_->setValue(60);
    split_->setWhatsThis(uitext("help.arranger.split"));
    play_ = makebutton("play", uitext("arranger.play"), uitext("help.arranger.play"));
    stop_ = makebutton("stop", uitext("arranger.stop"), uitext("help.arranger.stop"));
    stop_->setEnabled(false);
    savemidi_ = makebutton("savemidi", uitext("arranger.savemidi"), uitext("help.arranger.savemidi"));
    savewav_ = makebutton("savewav", uitext("arranger.savewav"), uitext("help.arranger.savewav"));
    auto* sectionrow = new QHBoxLayout;
    sectionrow->addWidget(new QLabel(uitext("arranger.sections"), this));
    for (const SectionButton& s : sectionbuttons) {
        QPushButton* button =
            makebutton(QString("section%1").arg(s.variation), uitext(s.key), uitext("help.arranger.section"));
        button->setEnabled(false);
        // The variation is captured by value, so each button keeps its own after the loop has
        // moved on.
        connect(button, &QPushButton::clicked, this, [this, v = s.variation] { section(v); });
        sections_.push_back(button);
        sectionrow->addWidget(button);
    }
    sectionrow->addStretch(1);
    QDialogButtonBox* buttons = makebuttons(false);

    auto* settings = new QGridLayout;
    settings->addWidget(makelabel(uitext("arranger.tempo"), tempo_), 0, 0);
    settings->addWidget(tempo_, 0, 1);
    settings->addWidget(makelabel(uitext("arranger.input"), input_), 0, 2);
    settings->addWidget(input_, 0, 3);
    settings->addWidget(makelabel(uitext("arranger.split"), split_), 0, 4);
    settings->addWidget(split_, 0, 5);
    settings->setColumnStretch(3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(play_);
    bottom->addWidget(stop_);
    bottom->addStretch(1);
    bottom->addWidget(savemidi_);
    bottom->addWidget(savewav_);
    bottom->addSpacing(12);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makelabel(uitext("arranger.chart"), chart_));
    layout->addWidget(chart_, 1);
    layout->addWidget(status_);
    layout->addLayout(settings);
    layout->addLayout(sectionrow);
    layout->addLayout(bottom);

    // Connected only now, so that setting the example text above does not run checkchart() while
    // the widgets it uses are still null.
    connect(chart_, &QPlainTextEdit::textChanged, this, &CArrangerDlg::checkchart);
    connect(play_, &QPushButton::clicked, this, &CArrangerDlg::play);
    connect(stop_, &QPushButton::clicked, this, &CArrangerDlg::stop);
    connect(savemidi_, &QPushButton::clicked, this, [this] { save(false); });
    connect(savewav_, &QPushButton::clicked, this, [this] { save(true); });

    MessageList messages;
    const ArrangerStyle* loaded = style(synthesizerkeyboard, messages);
    // The messages of this call are dropped. Nothing is lost by that: a failed load is not kept in
    // styles_, so checkchart() tries it again below and shows the reason in the status line.
    tempo_->setValue(loaded != nullptr ? loaded->tempo() : 120);
    checkchart();
    resize(720, 460);
}

CArrangerDlg::~CArrangerDlg() {
    // The child widgets still exist here, since Qt deletes them in the base class destructor, so
    // stop() can still set the buttons and the status line.
    stop();
}

// Loads a style once for each keyboard name and then returns the one in styles_. A failure is not
// remembered, so the next call tries again. The pointer stays valid while styles_ grows, because
// the vector moves the unique_ptrs and not the styles they own; playingstyle_ relies on that.
const ArrangerStyle* CArrangerDlg::style(const std::string& keyboard, MessageList& messages) {
    for (const auto& [name, loaded] : styles_)
        if (name == keyboard) return loaded.get();
    if (document_.pathname().empty()) {
        messages.add(stdtext(uitext("arranger.nostyle")));
        return nullptr;
    }
    auto loaded = std::make_unique<ArrangerStyle>();
    if (!loaded->load(document_.pathname(), slot_, keyboard, messages)) return nullptr;
    styles_.emplace_back(keyboard, std::move(loaded));
    return styles_.back().second.get();
}

// The tests run in the order the data needs: the style, then the chart, then the plan made from
// both, and the first failure ends the chain with its messages. On failure neither `song` nor
// `plan` has been touched, so a caller's earlier contents survive.
bool CArrangerDlg::song(ArrangedSong& song, const std::string& keyboard, MessageList& messages, SongPlan* plan) {
    const ArrangerStyle* s = style(keyboard, messages);
    ChordChart chart;
    SongPlan planned;
    if (s == nullptr || !parsechart(stdtext(chart_->toPlainText()), chart, messages) ||
        !plansong(chart, *s, planned, messages))
        return false;
    rendersong(*s, planned, tempo_->value(), song);
    // Moved out only after rendersong() has read it.
    if (plan != nullptr) *plan = std::move(planned);
    return true;
}

// Makes the whole song and throws it away, because planning against the style can fail even when
// the chart itself parses. It runs for each change of the text and at the end of stop().
void CArrangerDlg::checkchart() {
    MessageList messages;
    ArrangedSong checked;
    const bool ok = song(checked, synthesizerkeyboard, messages);
    QString text;
    if (ok) {
        text = uiformat("arranger.ok", {static_cast<int>(checked.bars.size()), durationtext(checked.microseconds)});
    } else {
        for (int i = 0; i < messages.count(); ++i)
            if (messages.at(i)->kind != MessageList::Kind::info)
                text += (text.isEmpty() ? "" : "\n") + qtext(messages.item(i));
    }
    status_->setText(text);
    status_->setAccessibleName(text);
    status_->setStyleSheet(ok ? QString() : QString("color: #b00000"));
    const bool live = live_ != nullptr;
    // A live input brings its own chords, so a wrong chart does not rule out playing then. Saving
    // always needs the chart.
    play_->setEnabled((ok || input_->currentIndex() > 0) && !player_ && !live);
    savemidi_->setEnabled(ok);
    savewav_->setEnabled(ok);
}

// Stops first, so that no player is still using playing_, the style or the output when they are
// replaced. Style, song and output are then obtained in turn, and a failure returns before the
// section and stop buttons are enabled.
void CArrangerDlg::play() {
    stop();
    CVelmoraApp& app = document_.app();
    const PlayerChoice choice = app.playerchoice();
    MessageList messages;
    // Only a MIDI port gets the style as read for the keyboard of the files; the synthesizer and
    // the external program, which the synthesizer replaces below, both use "gm".
    const std::string keyboard = choice.output == PlayerChoice::Output::port ? app.keyboard() : synthesizerkeyboard;
    const ArrangerStyle* s = style(keyboard, messages);
    if (s == nullptr) {
        document_.host().showwarning(CVelmoraDoc::aboutwhat(document_.pathname(), messages));
        return;
    }
    const bool live = input_->currentIndex() > 0;
    // Rendered into members rather than locals, because the player and section() need the song and
    // its plan after this call has returned.
    if (!live && !song(playing_, keyboard, messages, &playingplan_)) return;  // the status line says why
    playingstyle_ = s;
    PlayerChoice outputchoice = choice;
    // The external program plays files, not a song as it is made: the built-in synthesizer plays it.
    if (outputchoice.output == PlayerChoice::Output::program) outputchoice.output = PlayerChoice::Output::synthesizer;
    output_ = app.playeroutputs().open(outputchoice, messages);
    if (!output_) {
        document_.host().showwarning(CVelmoraDoc::aboutwhat(stdtext(uitext("arranger.output")), messages));
        return;
    }
    if (live) {
        LiveSettings settings;
        settings.split = split_->value();
        settings.tempo = tempo_->value();
        live_ = std::make_unique<LiveArranger>(*s, *output_, settings);
        // The port's callback holds this plain pointer, so the port has to go before the arranger,
        // as it does in stop(). The arranger is started before the port is opened, so that the
        // first bytes find it running. If either step fails, live_ is cleared again and the dialog
        // does not count as playing.
        LiveArranger* arranger = live_.get();
        if (!live_->start(messages) ||
            !(inputport_ = PortInput::open(
                  stdtext(input_->currentText()),
                  [arranger](const uint8_t* bytes, size_t length) { arranger->receive(bytes, length); }, messages))) {
            live_.reset();
            document_.host().showwarning(CVelmoraDoc::aboutwhat(stdtext(input_->currentText()), messages));
            return;
        }
        for (QPushButton* b : sections_) b->setEnabled(true);
    } else {
        player_ = std::make_unique<SongPlayer>();
        if (!player_->start(playing_, *output_, messages)) {
            player_.reset();
            document_.host().showwarning(CVelmoraDoc::aboutwhat(stdtext(uitext("arranger.output")), messages));
            return;
        }
        for (QPushButton* b : sections_) b->setEnabled(true);
    }
    play_->setEnabled(false);
    stop_->setEnabled(true);
}

// Can be called with nothing playing, when the resets do nothing. The input goes first because its
// callback points at the arranger; the arranger and the player stop while the output they use
// still exists, and the output goes last. checkchart() comes at the end, since it enables play_
// only once player_ and live_ are null.
void CArrangerDlg::stop() {
    inputport_.reset();
    if (live_) live_->stop();
    live_.reset();
    if (player_) player_->stop();
    player_.reset();
    output_.reset();
    for (QPushButton* b : sections_) b->setEnabled(false);
    if (stop_ != nullptr) {
        stop_->setEnabled(false);
        checkchart();
    }
}

void CArrangerDlg::section(int variation) {
    if (live_) {
        live_->request(variation);
        return;
    }
    // A song that has ended, or was never started, has no next bar to change.
    if (!player_ || !player_->playing() || playingstyle_ == nullptr) return;
    // The bar after the one playing now; the song from there is laid out anew with the section.
    const uint32_t now = player_->position();
    // With bars starting at 0, 1920 and 3840 and a position of 2000, the loop passes the first two
    // and stops at index 2. A position exactly on a bar's start counts that bar as already
    // playing.
    size_t bar = 0;
    while (bar < playingplan_.bars.size() && playingplan_.bars[bar].start <= now) ++bar;
    // In the last bar nothing follows, so the press has no effect.
    if (bar >= playingplan_.bars.size()) return;
    MessageList messages;
    SongPlan plan;
    // On failure the running song and its plan stay as they were.
    if (!plansong(restofsong(playingplan_, bar, variation), *playingstyle_, plan, messages)) return;
    auto tail = std::make_unique<ArrangedSong>();
    rendersong(*playingstyle_, plan, tempo_->value(), *tail);
    // Read before playingplan_ is replaced below. The tail is laid out as a song of its own, so
    // its positions and its times both have to be moved to where this bar starts.
    const uint32_t from = playingplan_.bars[bar].start;
    const uint64_t frommicrosecond = Arranger(*playingstyle_, tempo_->value()).microsecondof(from);
    shiftsong(*tail, from, frommicrosecond);
    // What follows is the new song's: a later press starts from its bars.
    playingplan_ = joinplans(playingplan_, bar, plan);
    // The player owns the tail from here on, so it had to be shifted before.
    player_->splice(std::move(tail), from, frommicrosecond);
}

// A WAV is made with the built-in synthesizer's keyboard whatever output is chosen, a MIDI file
// with the keyboard of the files.
bool CArrangerDlg::saveas(bool wav, const QString& path, MessageList& messages) {
    CVelmoraApp& app = document_.app();
    ArrangedSong made;
    if (!song(made, wav ? synthesizerkeyboard : app.keyboard(), messages)) return false;
    const std::string target = stdtext(path);
    if (!wav) {
        // song() has just loaded this style, so the call only looks it up again for its name.
        const ArrangerStyle* s = style(app.keyboard(), messages);
        return s != nullptr && writesongmidi(made, s->name(), target, messages);
    }
    SynthSettings settings;
    settings.soundfont = app.playerchoice().soundfont;
    std::unique_ptr<Synthesizer> synthesizer = Synthesizer::create(settings, messages);
    // Without a synthesizer the && ends here with false, and no file is rendered.
    return synthesizer && renderwav(made.messages, made.microseconds, *synthesizer, target, messages);
}

void CArrangerDlg::save(bool wav) {
    FileRequest request;
    request.parent = this;
    request.caption = uitext(wav ? "arranger.savewav.caption" : "arranger.savemidi.caption");
    request.filter = uitext(wav ? "arranger.savewav.filter" : "arranger.savemidi.filter");
    request.suffix = wav ? "wav" : "mid";
    request.save = true;
    const QString path = choosefile(request);
    // An empty path means no file was chosen, which is not reported as an error.
    if (path.isEmpty()) return;
    MessageList messages;
    if (!saveas(wav, path, messages)) document_.host().showwarning(CVelmoraDoc::aboutwhat(stdtext(path), messages));
}
