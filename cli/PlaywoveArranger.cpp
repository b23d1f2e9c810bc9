// playwove STYLE.sty [style#] -chart FILE | -chords "TEXT" | -live INPORT: the accompaniment of a style
// to chords, into a MIDI file, a WAV file, a MIDI output port or the built-in synthesizer.
#include "cli/PlaywoveArranger.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "arranger/ArrangerStyle.h"
#include "arranger/Chord.h"
#include "arranger/LiveArranger.h"
#include "arranger/SongFile.h"
#include "arranger/SongPlan.h"
#include "arranger/SongPlayer.h"
#include "cli/ConsoleText.h"
#include "cli/InterruptCatcher.h"
#include "player/PortInput.h"
#include "player/PortOutput.h"
#include "player/Synthesizer.h"
#include "player/WavRender.h"

namespace {

const char* const synthesizername = "built-in synthesizer";
// Both waiting loops look at the interrupt flag once per step, so Ctrl+C is noticed after about 50
// ms at the latest.
constexpr std::chrono::milliseconds pollstep(50);
// How long close() keeps the synthesizer's audio running, so that the last notes can fade out.
constexpr std::chrono::milliseconds releasetail(600);
// A chart file is a page of text; anything larger is no chart.
constexpr std::streamoff chartlimit = 1 << 20;

// Filled by parse() and only read afterwards. An empty string stands for an option that was not
// given; with mid, wav and port all empty, the built-in synthesizer plays.
struct Options {
    std::string style;
    int slot = 0;
    std::string chartfile;
    std::string chords;
    // Set by -chart and -chords even when their value is an empty text, so that -live can still
    // refuse them.
    bool chartgiven = false;
    // 0 lies outside the 40 to 240 that -tempo accepts and so marks a missing option, for which
    // the usage text promises the style's tempo.
    int tempo = 0;
    std::string keyboard = "gm";
    std::string mid;
    std::string wav;
    std::string port;
    std::string live;
    int split = 60;
    // -1 is no MIDI key and marks a missing -start.
    int startkey = -1;
    SynthSettings synth;
};

}  // namespace

void arrangerusage(std::FILE* stream) {
    std::fputs("usage: playwove style.sty [style#] -chart file | -chords \"text\" [-tempo BPM] [-midi keyboard]\n"
               "                [-mid out.mid | -wav out.wav | -port name] [-soundfont file.sf2] [-audio driver]\n"
               "       playwove style.sty [style#] -live inport [-split note] [-start note] [-tempo BPM]\n"
               "                [-midi keyboard] [-port name]\n"
               "-chart file\tthe chord chart in a text file\n"
               "-chords text\tthe chord chart on the command line, e.g. \"Intro1 | C | Am | F G7 | Ending1 | C\"\n"
               "-tempo BPM\tbeats per minute, 40 to 240 (default: the style's)\n"
               "-midi keyboard\tprograms for this keyboard description (default: gm)\n"
               "-mid out.mid\twrite the song into a MIDI file\n"
               "-wav out.wav\trender the song into a WAV file on the built-in synthesizer\n"
               "-port name\tplay on this MIDI output port (default: the built-in synthesizer)\n"
               "-live inport\tchords played on this MIDI input port, below the split point\n"
               "-split note\tlowest key of the right hand, a number or a name such as C4 (default 60)\n"
               "-start note\ta key above the split that starts the accompaniment without a chord\n",
               stream);
}

namespace {

// A key as a number 0 to 127 or a name with its octave (C4 is 60, C#4 61, Bb3 58).
bool parsekey(const std::string& text, int& key) {
    // A leading digit means a plain number. At most three digits are taken, so atoi cannot
    // overflow: "127" passes, "128" fails the range check and "60x" fails in the loop.
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        if (text.size() > 3) return false;
        for (char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        key = std::atoi(text.c_str());
        return key <= 127;
    }
    // The name ends at the first digit or minus sign: "C#4" splits into "C#" and "4", "C-1" into
    // "C" and "-1". An octave without a note name, such as "-1", is refused because the split
    // falls at 0.
    size_t digits = text.find_first_of("-0123456789");
    if (digits == std::string::npos || digits == 0) return false;
    const int pitch = parsenotename(text.substr(0, digits));
    const std::string octave = text.substr(digits);
    if (pitch < 0 || octave.empty() || octave.size() > 2) return false;
    // A leading minus sign is skipped, so only the characters after it have to be digits.
    for (size_t i = octave[0] == '-' ? 1 : 0; i < octave.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(octave[i]))) return false;
    // A lone minus sign gets through the loop above, which then has no character to check.
    if (octave == "-") return false;
    // Octave -1 begins at key 0, hence the added one: C4 gives (4 + 1) * 12 + 0 = 60 and Bb3 gives
    // (3 + 1) * 12 + 10 = 58. G9 reaches 127, and G#9 fails the range check.
    key = (std::atoi(octave.c_str()) + 1) * 12 + pitch;
    return key >= 0 && key <= 127;
}

// Takes digits only, so a sign or a decimal point fails, and at most four of them, so atoi cannot
// overflow. The value is stored before its range is checked: on false it may hold a number out of
// range, and the caller must not use it.
bool parsenumber(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

// False after printing why.
bool parse(int argc, char** argv, Options& o) {
    // Words that are no option are collected wherever they stand: the first is the style file, the
    // second the slot.
    std::vector<std::string> free;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value of the current option and moves i past it, so that
        // the loop does not read it again as a word of its own. The argument is taken even when it
        // begins with a dash. At the end of the command line the result is false and out is
        // unchanged.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "option %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        // Names are compared whole, because many share their beginning, such as -mid and -midi or
        // -split and -start.
        if (arg == "-chart") {
            if (!value(o.chartfile)) return false;
            o.chartgiven = true;
        } else if (arg == "-chords") {
            if (!value(o.chords)) return false;
            o.chartgiven = true;
        } else if (arg == "-tempo") {
            if (!value(text)) return false;
            if (!parsenumber(text, stylemintempo, stylemaxtempo, o.tempo)) {
                std::fprintf(stderr, "invalid tempo %s: 40 to 240 beats per minute are expected\n", text.c_str());
                return false;
            }
        } else if (arg == "-midi") {
            if (!value(o.keyboard)) return false;
        } else if (arg == "-mid") {
            if (!value(o.mid)) return false;
        } else if (arg == "-wav") {
            if (!value(o.wav)) return false;
        } else if (arg == "-port") {
            if (!value(o.port)) return false;
        } else if (arg == "-live") {
            if (!value(o.live)) return false;
        } else if (arg == "-split" || arg == "-start") {
            if (!value(text)) return false;
            int key = 0;
            if (!parsekey(text, key)) {
                std::fprintf(stderr, "invalid key %s: a number 0 to 127 or a name such as C4 is expected\n",
                             text.c_str());
                return false;
            }
            (arg == "-split" ? o.split : o.startkey) = key;
        } else if (arg == "-soundfont") {
            if (!value(o.synth.soundfont)) return false;
        } else if (arg == "-audio") {
            if (!value(text)) return false;
            // Only the first colon divides: "alsa:hw:1,0" gives the driver "alsa" and the device
            // "hw:1,0". Without a colon, substr takes the whole text as the driver and the device
            // stays empty.
            const size_t colon = text.find(':');
            o.synth.audiodriver = text.substr(0, colon);
            o.synth.audiodevice = colon == std::string::npos ? std::string() : text.substr(colon + 1);
        } else if (!arg.empty() && arg[0] == '-') {
            // Unlike in playwovemain, an unknown option ends the program here.
            std::fprintf(stderr, "invalid option %s\n", arg.c_str());
            return false;
        } else {
            free.push_back(arg);
        }
    }
    if (free.empty() || free.size() > 2) {
        arrangerusage(stderr);
        return false;
    }
    o.style = free[0];
    // Numbered 0 to 3, as every other program numbers the styles of a file.
    if (free.size() == 2 && !parsenumber(free[1], 0, styleslots - 1, o.slot)) {
        std::fprintf(stderr, "invalid style number %s: 0 to 3 is expected\n", free[1].c_str());
        return false;
    }
    if (!o.chartfile.empty() && !o.chords.empty()) {
        std::fputs("-chart and -chords exclude each other\n", stderr);
        return false;
    }
    if (!o.live.empty() && o.chartgiven) {
        std::fputs("-live plays the chords of the keyboard: no chart goes with it\n", stderr);
        return false;
    }
    // Counts the outputs named: -mid together with -port makes 2 and is refused, while 0 leaves
    // the built-in synthesizer.
    const int outputs = (o.mid.empty() ? 0 : 1) + (o.wav.empty() ? 0 : 1) + (o.port.empty() ? 0 : 1);
    if (outputs > 1) {
        std::fputs("-mid, -wav and -port exclude each other\n", stderr);
        return false;
    }
    if (!o.live.empty() && (!o.mid.empty() || !o.wav.empty())) {
        std::fputs("-live plays on a port or the built-in synthesizer, not into a file\n", stderr);
        return false;
    }
    return true;
}

bool readchart(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open the chart\n", path.c_str());
        return false;
    }
    in.seekg(0, std::ios::end);
    // The position at the end of the file is its size in bytes. A file of exactly 1048576 bytes
    // still passes.
    if (in.tellg() > chartlimit) {
        std::fprintf(stderr, "%s: too large for a chord chart\n", path.c_str());
        return false;
    }
    // The size check left the position at the end, from where nothing would be read.
    in.seekg(0);
    std::ostringstream all;
    // An empty file adds nothing to the stream, so text becomes empty and the chart still counts
    // as read.
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Shows the info messages only; printfailures shows all the others, so a list needs both to be
// seen in full.
void printnotes(const MessageList& messages) {
    for (int i = 0; i < messages.count(); ++i) {
        const MessageList::Message* m = messages.at(i);
        if (m->kind == MessageList::Kind::info) std::fprintf(stderr, "note: %s\n", m->text.c_str());
    }
}

void printfailures(const std::string& name, const MessageList& messages) {
    for (int i = 0; i < messages.count(); ++i) {
        const MessageList::Message* m = messages.at(i);
        if (m->kind != MessageList::Kind::info) std::fprintf(stderr, "%s: %s\n", name.c_str(), m->text.c_str());
    }
}

// The output for playing: the port named, else the built-in synthesizer on the audio device.
struct Output {
    // open() fills one of these two owners. The plain pointer below only refers to what they hold,
    // so it must not be used after this object is gone.
    std::unique_ptr<Synthesizer> synthesizer;
    std::unique_ptr<PortOutput> port;
    MidiOutput* output = nullptr;
    std::string name;

    bool open(const Options& o) {
        MessageList messages;
        // A named port decides alone: if it cannot be opened, the synthesizer does not step in.
        if (!o.port.empty()) {
            port = PortOutput::open(o.port, messages);
            if (!port) {
                printfailures(o.port, messages);
                return false;
            }
            output = port.get();
            name = port->name();
            return true;
        }
        synthesizer = Synthesizer::create(o.synth, messages);
        // The audio is started only when there is a synthesizer; either failure prints the
        // messages collected so far.
        if (!synthesizer || !synthesizer->startaudio(messages)) {
            printfailures(synthesizername, messages);
            return false;
        }
        output = synthesizer.get();
        name = synthesizername;
        return true;
    }
    void close() {
        // A port has no audio of this program to fade out, so nothing is waited for.
        if (!synthesizer) return;
        std::this_thread::sleep_for(releasetail);
        synthesizer->stopaudio();
    }
};

// The order of the locals matters. The input's callback refers to live, and live is given the
// output of out, so each is declared before its user and destroyed after it, on the early returns
// too.
int playlive(const Options& o, const ArrangerStyle& style) {
    Output out;
    if (!out.open(o)) return EXIT_FAILURE;
    LiveSettings settings;
    settings.split = o.split;
    settings.startkey = o.startkey;
    settings.tempo = o.tempo;
    LiveArranger live(style, *out.output, settings);
    MessageList messages;
    // Started before the input port is opened, so that no chord reaches an arranger that is not
    // running yet.
    if (!live.start(messages)) {
        printfailures(out.name, messages);
        return EXIT_FAILURE;
    }
    std::unique_ptr<PortInput> in = PortInput::open(
        o.live, [&live](const uint8_t* bytes, size_t length) { live.receive(bytes, length); }, messages);
    if (!in) {
        printfailures(o.live, messages);
        return EXIT_FAILURE;
    }
    InterruptCatcher catcher;
    std::printf("%s on %s: chords below %d from %s; Ctrl+C ends\n", style.name().c_str(), out.name.c_str(), o.split,
                in->name().c_str());
    while (!InterruptCatcher::interrupted()) std::this_thread::sleep_for(pollstep);
    // Closed before live stops, so that no further chord is handed to a stopped arranger. The
    // output comes last, because the synthesizer has to sound on while the released notes fade.
    in.reset();
    live.stop();
    out.close();
    return EXIT_SUCCESS;
}

}  // namespace

bool wantsarranger(int argc, char** argv) {
    // Looks at the arguments in any position and compares whole names, so a shortened option does
    // not lead to the arranger.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-chart") == 0 || std::strcmp(argv[i], "-chords") == 0 ||
            std::strcmp(argv[i], "-live") == 0)
            return true;
    return false;
}

// Parses the command line and loads the style, then branches: live playing leaves early, while a
// chart is first arranged into a song that goes to one output, tried in the order MIDI file, WAV
// file, port or synthesizer.
int playwovearranger(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return EXIT_FAILURE;
    MessageList messages;
    ArrangerStyle style;
    if (!style.load(o.style, o.slot, o.keyboard, messages)) {
        printfailures(o.style, messages);
        return EXIT_FAILURE;
    }
    printnotes(messages);
    // Live chords need no chart, so this branch leaves before any chart text is read.
    if (!o.live.empty()) return playlive(o, style);

    // The text of -chords is the chart unless a file was named. chartname follows the same choice,
    // so that failures are headed by "chords" or by the path of the file.
    std::string text = o.chords;
    std::string chartname = "chords";
    if (!o.chartfile.empty()) {
        if (!readchart(o.chartfile, text)) return EXIT_FAILURE;
        chartname = o.chartfile;
    }
    // The notes on the style are already printed; left in the list, they could appear again with
    // those on the chart.
    messages.clear();
    ArrangedSong song;
    if (!arrangechart(text, style, o.tempo, song, messages)) {
        printfailures(chartname, messages);
        return EXIT_FAILURE;
    }
    printnotes(messages);
    const double seconds = static_cast<double>(song.microseconds) / 1e6;
    const size_t bars = song.bars.size();
    messages.clear();
    if (!o.mid.empty()) {
        if (!writesongmidi(song, style.name(), o.mid, messages)) {
            printfailures(o.mid, messages);
            return EXIT_FAILURE;
        }
        std::printf("wrote %s: %zu bars, %.3f seconds\n", o.mid.c_str(), bars, seconds);
        return EXIT_SUCCESS;
    }
    if (!o.wav.empty()) {
        // No startaudio call on this way: the song is rendered into the file and not played.
        std::unique_ptr<Synthesizer> synthesizer = Synthesizer::create(o.synth, messages);
        if (!synthesizer) {
            printfailures(synthesizername, messages);
            return EXIT_FAILURE;
        }
        if (!renderwav(song.messages, song.microseconds, *synthesizer, o.wav, messages)) {
            printfailures(o.wav, messages);
            return EXIT_FAILURE;
        }
        std::printf("wrote %s: %zu bars, %.3f seconds\n", o.wav.c_str(), bars, seconds);
        return EXIT_SUCCESS;
    }
    Output out;
    if (!out.open(o)) return EXIT_FAILURE;
    // Made before the player starts, so that an interrupt during the song reaches the loop below
    // instead of ending the program.
    InterruptCatcher catcher;
    std::printf("playing %s on %s: %zu bars, %.3f seconds\n", style.name().c_str(), out.name.c_str(), bars, seconds);
    SongPlayer player;
    if (!player.start(song, *out.output, messages)) {
        printfailures(out.name, messages);
        return EXIT_FAILURE;
    }
    // wait returns after at most a step unless the song is over. An interrupt only asks the player
    // to stop; the loop is left once wait reports the end.
    while (!player.wait(pollstep))
        if (InterruptCatcher::interrupted()) player.stop();
    // Follows an interrupt's stop as well, so the player has to bear a second call. It comes
    // before close(), which lets the notes fade out.
    player.stop();
    out.close();
    return EXIT_SUCCESS;
}
