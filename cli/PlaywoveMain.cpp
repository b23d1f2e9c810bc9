// playwove: a variant MIDI file played in a loop on the built-in synthesizer or a MIDI output port, or
// rendered into a WAV file without any audio device.
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/PlaywoveMain.h"

#include "cli/ConsoleArgs.h"
#include "cli/ConsoleText.h"
#include "cli/InterruptCatcher.h"
#include "cli/PlaywoveArranger.h"
#include "cli/PlaywoveStyle.h"
#include "cli/StandardOptions.h"
#include "player/LoopPlayer.h"
#include "player/PortInput.h"
#include "player/PortOutput.h"
#include "player/Synthesizer.h"
#include "player/VariantSequence.h"
#include "player/WavRender.h"

namespace {

const char* const synthesizername = "built-in synthesizer";
// How often the waiting program looks whether Ctrl+C was pressed.
constexpr std::chrono::milliseconds pollstep(50);
// The synthesizer's last notes fade out this long before the audio output closes.
constexpr std::chrono::milliseconds releasetail(600);

// On the standard output when asked for, on the standard error stream after a wrong command line.
void usage(std::FILE* stream) {
    std::fputs("usage: playwove filename.mid [-loop N] [-port name] [-wav out.wav] [-soundfont file.sf2]\n", stream);
    std::fputs("                [-audio driver[:device]] [-gain dB | -normalise]\n", stream);
    std::fputs("       playwove style.sty [style#] [-variation Var1] [-cv 1] [-midi keyboard] [the options above]\n",
               stream);
    std::fputs("       playwove -list\n", stream);
    std::fputs("       playwove -drivers\n", stream);
    std::fputs("       playwove -inputs\n", stream);
    std::fputs("       (and the arranger's forms below)\n", stream);
    std::fputs("-variation, -cv\tthe variant of the style slot to play (default: Var1, CV 1)\n", stream);
    std::fputs("-loop N\tplay N loops (default: until Ctrl+C; one loop into a WAV file)\n", stream);
    std::fputs("-port name\tplay on this MIDI output port (or the only one whose name holds it)\n", stream);
    std::fputs("-wav out.wav\trender into a WAV file instead, without any audio device\n", stream);
    std::fputs("-soundfont file.sf2\tGeneral MIDI SoundFont of the built-in synthesizer (default: the system's)\n",
               stream);
    std::fputs("-audio driver[:device]\taudio output of the built-in synthesizer (default: the library's)\n", stream);
    std::fputs("-gain dB\tmake the WAV file louder (or softer, below 0) by so many decibels, -60 to 40\n", stream);
    std::fputs("-normalise\tmake the WAV file as loud as it goes: its loudest sample at -1 dBFS\n", stream);
    std::fputs("-list\tlist the MIDI output ports (ALSA, and JACK where its server runs)\n", stream);
    std::fputs("-drivers\tlist the audio drivers of the built-in synthesizer\n", stream);
    std::fputs("-inputs\tlist the MIDI input ports, for -live\n", stream);
    std::fputs("--\tend of the options: a file name may begin with \"-\"\n", stream);
    arrangerusage(stream);
}

// The overload without a parameter is the one that fits answerstandardoption, which takes a
// function of this form from the other programs too.
void usage() {
    usage(stdout);
}

bool parsecount(const std::string& text, int& count) {
    // Nine digits at most keep the number below the limit of a 32-bit int: the largest count is
    // 999999999.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    count = std::atoi(text.c_str());
    // 0 is refused, because a loop count of 0 means endless playing further on and is reached only
    // by leaving -loop out.
    return count >= 1;
}

void printwarnings(const std::string& name, const MessageList& warnings) {
    for (int i = 0; i < warnings.count(); ++i)
        std::fprintf(stderr, "%s: warning: %s\n", name.c_str(), warnings.item(i));
}

// A number of decibels, written as a decimal number and nothing else.
bool parsegain(const std::string& text, double& gain) {
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    gain = std::strtod(text.c_str(), &end);
    // The end pointer catches text after the number: "-6.5" is read whole, but "3dB" stops after
    // the 3. strtod also reads hexadecimal numbers, so "0x10" would pass as 16; the search for x
    // and n refuses it, along with "inf" and "nan".
    return end == text.c_str() + text.size() && std::isfinite(gain) && gain >= mingaindb && gain <= maxgaindb &&
           text.find_first_of("xXnN") == std::string::npos;
}

int listdrivers() {
    std::vector<std::string> names;
    MessageList messages;
    if (!Synthesizer::audiodrivers(names, messages)) {
        printmessages(synthesizername, messages, stderr);
        return EXIT_FAILURE;
    }
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    return EXIT_SUCCESS;
}

// The MIDI output ports, or with `inputs` the input ports that -live takes, one name a line.
int listports(bool inputs) {
    std::vector<std::string> names;
    MessageList messages;
    const char* what = inputs ? "MIDI input ports" : "MIDI output ports";
    // Both kinds of port fill the same list, so that only the call and the heading differ.
    if (!(inputs ? PortInput::listports(names, messages) : PortOutput::listports(names, messages))) {
        printmessages(what, messages, stderr);
        return EXIT_FAILURE;
    }
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    // No port at all is not a failure: the note goes to standard error, so the list on standard
    // output is just empty.
    if (names.empty()) std::fprintf(stderr, "no %s\n", what);
    return EXIT_SUCCESS;
}

// Waits until the loops are done or Ctrl+C stops the player.
void playtoend(LoopPlayer& player) {
    // An endless player ends only through the stop() here. Each turn lasts at most one poll step,
    // and after an interrupt the loop goes on until wait reports the end.
    while (!player.wait(pollstep))
        if (InterruptCatcher::interrupted()) player.stop();
    player.stop();
}

}  // namespace

int playwovemain(int argc, char** argv) {
    if (answerstandardoption(argc, argv, "playwove", usage)) return EXIT_SUCCESS;
    // This has to be decided before the loop below, which compares only the first characters and
    // would take -live for -list, as both begin with "-li".
    if (wantsarranger(argc, argv)) return playwovearranger(argc, argv);
    // The option loop has no case for the usage text's -variation, -cv and -midi, so the choice of
    // style sees the command line before ConsoleArgs is built from it.
    StyleChoice style;
    style.take(argc, argv);
    std::string midifile;
    std::string port;
    std::string wav;
    SynthSettings settings;
    // 0 means that no -loop was given: endless when playing, one loop into a WAV file.
    int loops = 0;
    WavLevel level;
    // Kept apart from the number, so that "-gain 0" also counts as given in the checks below.
    bool gaingiven = false;
    bool list = false;
    bool drivers = false;
    bool inputs = false;
    bool valuemissing = false;
    ConsoleArgs args(argc, argv);
    // Options may stand before or after the file name, as the usage line shows them. -loop and -list
    // share their first two characters and are told apart by the third.
    while (!args.atend()) {
        // When "--" is the last word, nothing is left to fetch, and next() must not be called.
        if (args.skipoptionsend() && args.atend()) break;
        const std::string arg = args.next();
        if (!args.option(arg)) {
            // Only the first word that is no option becomes the file name; later ones are passed
            // over.
            if (midifile.empty()) midifile = arg;
            continue;
        }
        std::string value;
        if (arg.compare(0, 3, "-lo") == 0) {
            if (!args.value(value)) {
                // Noted here and reported once after the loop, whichever option it was.
                valuemissing = true;
            } else if (!parsecount(value, loops)) {
                // An invalid number ends the program at once, while an unknown option below is
                // only reported.
                std::fprintf(stderr, "invalid loop count %s: a number from 1 is expected\n", value.c_str());
                return EXIT_FAILURE;
            }
        } else if (arg.compare(0, 3, "-li") == 0) {
            list = true;
        } else if (ConsoleArgs::is(arg, "-p")) {
            // The |= keeps a value found missing earlier; a plain assignment would forget it.
            valuemissing |= !args.value(port);
        } else if (ConsoleArgs::is(arg, "-w")) {
            valuemissing |= !args.value(wav);
        } else if (ConsoleArgs::is(arg, "-s")) {
            valuemissing |= !args.value(settings.soundfont);
        } else if (ConsoleArgs::is(arg, "-a")) {
            // The device may hold colons itself (hw:1,0): the driver ends at the first.
            std::string audio;
            valuemissing |= !args.value(audio);
            const size_t colon = audio.find(':');
            settings.audiodriver = audio.substr(0, colon);
            settings.audiodevice = colon == std::string::npos ? std::string() : audio.substr(colon + 1);
        } else if (ConsoleArgs::is(arg, "-g")) {
            if (!args.value(value)) {
                valuemissing = true;
            } else if (!parsegain(value, level.gaindb)) {
                std::fprintf(stderr, "invalid gain %s: a number of decibels from -60 to 40 is expected\n",
                             value.c_str());
                return EXIT_FAILURE;
            }
            gaingiven = true;
        } else if (ConsoleArgs::is(arg, "-n")) {
            level.normalise = true;
        } else if (ConsoleArgs::is(arg, "-d")) {
            drivers = true;
        } else if (ConsoleArgs::is(arg, "-i")) {
            inputs = true;
        } else if (ConsoleArgs::is(arg, "-h")) {
            usage(stdout);
            return EXIT_SUCCESS;
        } else {
            std::fprintf(stderr, "invalid option %s\n", arg.c_str());
        }
    }
    // Only a message: the program goes on with what the other options say.
    if (valuemissing) std::fputs("an option at the end of the command line has no value\n", stderr);
    // The lists need no file, so they come before the check for one. If several are asked for,
    // only the first in this order is printed: output ports, input ports, drivers.
    if (list) return listports(false);
    if (inputs) return listports(true);
    if (drivers) return listdrivers();
    if (midifile.empty()) {
        usage(stderr);
        return EXIT_FAILURE;
    }
    if (gaingiven && level.normalise) {
        std::fputs("-gain and -normalise exclude each other: a normalised file has the loudness it has\n", stderr);
        return EXIT_FAILURE;
    }
    // The level is passed to renderwav alone, so without -wav these options would have no effect.
    if ((gaingiven || level.normalise) && wav.empty()) {
        std::fputs("-gain and -normalise set the loudness of a WAV file: they need -wav\n", stderr);
        return EXIT_FAILURE;
    }
    if (!port.empty() && !wav.empty()) {
        std::fputs("-port and -wav exclude each other: a WAV file is rendered by the built-in synthesizer\n", stderr);
        return EXIT_FAILURE;
    }

    VariantSequence sequence;
    MessageList messages;
    if (!style.load(midifile, sequence, messages)) {
        printmessages(midifile, messages, stderr);
        return EXIT_FAILURE;
    }
    // Warnings do not stop the program: the sequence is loaded and usable.
    printwarnings(midifile, sequence.warnings());
    const double seconds = static_cast<double>(sequence.loopmicroseconds()) / 1e6;

    if (!wav.empty()) {
        // The synthesizer is created without startaudio, as nothing is to be heard on this way.
        std::unique_ptr<Synthesizer> synthesizer = Synthesizer::create(settings, messages);
        if (!synthesizer) {
            printmessages(synthesizername, messages, stderr);
            return EXIT_FAILURE;
        }
        // A file cannot be endless, so a missing -loop gives one loop.
        const int count = loops > 0 ? loops : 1;
        if (!renderwav(sequence, *synthesizer, count, wav, messages, level)) {
            printmessages(wav, messages, stderr);
            return EXIT_FAILURE;
        }
        // The time printed is that of the whole file: 3 loops of 8 seconds give 24.000. Only a
        // count of 1 is written without the plural s.
        std::printf("wrote %s: %d loop%s of %d measures, %.3f seconds\n", wav.c_str(), count, count == 1 ? "" : "s",
                    sequence.measures(), seconds * count);
        return EXIT_SUCCESS;
    }

    // One of these two owns the output, and the plain pointer below only refers to it. They are
    // declared before the player, so the output is still there when the player is destroyed.
    std::unique_ptr<Synthesizer> synthesizer;
    std::unique_ptr<PortOutput> portoutput;
    MidiOutput* output = nullptr;
    std::string outputname;
    if (!port.empty()) {
        portoutput = PortOutput::open(port, messages);
        if (!portoutput) {
            printmessages(port, messages, stderr);
            return EXIT_FAILURE;
        }
        output = portoutput.get();
        outputname = portoutput->name();
    } else {
        synthesizer = Synthesizer::create(settings, messages);
        // A synthesizer that cannot open its audio is no use here, so both failures end the same
        // way.
        if (!synthesizer || !synthesizer->startaudio(messages)) {
            printmessages(synthesizername, messages, stderr);
            return EXIT_FAILURE;
        }
        output = synthesizer.get();
        outputname = synthesizername;
    }

    // Caught from here on, so that Ctrl+C at any moment stops the playing instead of the program.
    InterruptCatcher catcher;
    // The texts made inside this call are temporaries; their c_str() pointers stay valid until the
    // call is over, which is all that printf needs.
    std::printf("playing %s on %s: %d measures, %.3f seconds a loop, %s\n", style.describe(midifile).c_str(),
                outputname.c_str(), sequence.measures(), seconds,
                loops > 0 ? (std::to_string(loops) + (loops == 1 ? " loop" : " loops")).c_str() : "until Ctrl+C");
    // Playing can last until Ctrl+C, and without the flush this line could stay in the buffer
    // until then when the output is no terminal.
    std::fflush(stdout);
    LoopPlayer player;
    // loops is handed on as it is, so 0 asks for playing until stopped.
    if (!player.start(sequence, *output, loops, messages)) {
        printmessages(outputname, messages, stderr);
        return EXIT_FAILURE;
    }
    playtoend(player);
    // Only the synthesizer needs the wait: its audio must run on after the player has stopped, or
    // the last notes would be cut off.
    if (synthesizer) {
        std::this_thread::sleep_for(releasetail);
        synthesizer->stopaudio();
    }
    return EXIT_SUCCESS;
}
