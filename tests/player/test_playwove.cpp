// playwove as a user runs it: usage, rendering a variant into a WAV file, and the failures it reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "player/Synthesizer.h"
#include "support/PlayerFiles.h"
#include "support/ProgramRun.h"

namespace {

// Compared character by character, tabs included, so a change to the program's usage must be made
// here too. The last line is where head() cuts the program's output; without it the comparison
// could not match.
const std::string usagetext =
    "usage: playwove filename.mid [-loop N] [-port name] [-wav out.wav] [-soundfont file.sf2]\n"
    "                [-audio driver[:device]] [-gain dB | -normalise]\n"
    "       playwove style.sty [style#] [-variation Var1] [-cv 1] [-midi keyboard] [the options above]\n"
    "       playwove -list\n"
    "       playwove -drivers\n"
    "       playwove -inputs\n"
    "       (and the arranger's forms below)\n"
    "-variation, -cv\tthe variant of the style slot to play (default: Var1, CV 1)\n"
    "-loop N\tplay N loops (default: until Ctrl+C; one loop into a WAV file)\n"
    "-port name\tplay on this MIDI output port (or the only one whose name holds it)\n"
    "-wav out.wav\trender into a WAV file instead, without any audio device\n"
    "-soundfont file.sf2\tGeneral MIDI SoundFont of the built-in synthesizer (default: the system's)\n"
    "-audio driver[:device]\taudio output of the built-in synthesizer (default: the library's)\n"
    "-gain dB\tmake the WAV file louder (or softer, below 0) by so many decibels, -60 to 40\n"
    "-normalise\tmake the WAV file as loud as it goes: its loudest sample at -1 dBFS\n"
    "-list\tlist the MIDI output ports (ALSA, and JACK where its server runs)\n"
    "-drivers\tlist the audio drivers of the built-in synthesizer\n"
    "-inputs\tlist the MIDI input ports, for -live\n"
    "--\tend of the options: a file name may begin with \"-\"\n"
    // The arranger's forms follow, as the arranger itself prints them.
    "usage: playwove style.sty [style#] -chart file | -chords \"text\" [-tempo BPM] [-midi keyboard]\n";

// The usage text up to the first line of the arranger's forms.
std::string head(const std::string& text) {
    // The search begins at the arranger's first form and ends after that line. If the form is
    // missing, the first find gives npos, the second then finds nothing, and the whole text is
    // returned, so a failed comparison shows all that was printed.
    const std::string last = "[-midi keyboard]\n";
    const size_t end = text.find(last, text.find("usage: playwove style.sty [style#] -chart"));
    return end == std::string::npos ? text : text.substr(0, end + last.size());
}

}  // namespace

TEST(Playwove, UsageWithoutFileOrWithHelp) {
    const std::string dir = scratchdir("usage");
    // Without a file the usage is an error message; asked for, it is the result.
    const ProgramRun none = runprogram("playwove", {}, dir);
    EXPECT_EQ(head(none.err), usagetext);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.status, 0);
    for (const char* option : {"-h", "--help"}) {
        // Help wins over the file name before it: x.mid does not exist in the folder, yet the
        // status is 0 and nothing goes to stderr.
        const ProgramRun help = runprogram("playwove", {"x.mid", option}, dir);
        EXPECT_EQ(head(help.out), usagetext) << option;
        // This line belongs to the arranger's part, which head() cuts off, so it is looked for in
        // the full output.
        EXPECT_NE(help.out.find("-live inport\tchords played on this MIDI input port"), std::string::npos) << option;
        EXPECT_EQ(help.err, "") << option;
        EXPECT_EQ(help.status, 0) << option;
    }
}

TEST(Playwove, RendersLoopsIntoAWavFile) {
    const std::string dir = scratchdir("wav");
    // Writes the demo's variant files, such as g_f11.mid, into the folder the program runs in,
    // which is why the arguments below need no path. An empty result means they could not be made.
    ASSERT_FALSE(demovariants(dir).empty());
    // Fill1 CV1 of the demo: one 4/4 measure at 104 beats per minute.
    const ProgramRun run = runprogram("playwove", {"g_f11.mid", "-loop", "4", "-wav", "f11.wav"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "wrote f11.wav: 4 loops of 1 measures, 9.231 seconds\n");
    EXPECT_EQ(run.err, "");
    Wav audio;
    ASSERT_TRUE(readwav(dir + "/f11.wav", audio));
    // A beat at 104 per minute lasts 60 / 104 = 0.576923 seconds, so 4 loops of 4 beats last 9.231
    // seconds; at 44100 frames a second that would be about 407077 frames. The tolerance of one
    // frame allows for rounding but not for a fading tail after the last loop.
    EXPECT_NEAR(double(audio.frames()), 4 * 4 * 0.576923 * audio.rate, 1.0);

    // Covers three things at once: -w as a short form of -wav, options before the file name, and
    // one loop as the default for a WAV file, here 4 beats or 2.308 seconds.
    const ProgramRun once = runprogram("playwove", {"-w", "one.wav", "g_f11.mid"}, dir);
    EXPECT_EQ(once.status, 0) << once.out << once.err;
    Wav one;
    ASSERT_TRUE(readwav(dir + "/one.wav", one));
    EXPECT_NEAR(double(one.frames()), 4 * 0.576923 * one.rate, 1.0);

    // After "--" a file name that begins with "-" is a file.
    std::filesystem::copy_file(dir + "/g_f11.mid", dir + "/-d.mid");
    // Without the "--" the name -d.mid would be taken for an option.
    const ProgramRun dashed = runprogram("playwove", {"-wav", "d.wav", "--", "-d.mid"}, dir);
    EXPECT_EQ(dashed.status, 0) << dashed.out << dashed.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/d.wav"));
}

TEST(Playwove, FailuresAreMessagesAndLeaveNoFile) {
    const std::string dir = scratchdir("failures");
    ASSERT_FALSE(demovariants(dir).empty());
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"missing file", {"none.mid", "-wav", "x.wav"}, "", "none.mid: cannot open MIDI file\n"},
        {"missing SoundFont",
         {"g_v11.mid", "-wav", "x.wav", "-soundfont", "none.sf2"},
         "",
         "built-in synthesizer: SoundFont none.sf2 not found\n"},
        {"no folder to write to",
         {"g_v11.mid", "-wav", "no/x.wav"},
         "",
         "no/x.wav: cannot create WAV file, probably wrong path\n"},
        {"bad loop count",
         {"g_v11.mid", "-loop", "0", "-wav", "x.wav"},
         "",
         "invalid loop count 0: a number from 1 is expected\n"},
        {"port and WAV file",
         {"g_v11.mid", "-port", "x", "-wav", "x.wav"},
         "",
         "-port and -wav exclude each other: a WAV file is rendered by the built-in synthesizer\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runprogram("playwove", c.args, dir);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        // The cases share one folder, so an x.wav left by one of them would make the following
        // ones fail as well.
        EXPECT_FALSE(std::filesystem::exists(dir + "/x.wav"));
    }
}

TEST(Playwove, PlayingWithoutADeviceOrPortEndsWithAMessage) {
    const std::string dir = scratchdir("devices");
    ASSERT_FALSE(demovariants(dir).empty());
    // One loop of a one-measure fill: plays for about two seconds where there is a device.
    const ProgramRun synth = runprogram("playwove", {"g_f11.mid", "-loop", "1"}, dir);
    if (synth.status != 0) {
        // The reason after the prefix comes from the machine's audio system, so it is not
        // compared.
        EXPECT_EQ(synth.err.rfind("built-in synthesizer: no audio device: ", 0), 0u) << synth.err;
    } else {
        EXPECT_NE(synth.out.find("playing g_f11.mid on built-in synthesizer: 1 measures"), std::string::npos);
    }

    const ProgramRun port = runprogram("playwove", {"g_f11.mid", "-loop", "1", "-port", "no port is called so"}, dir);
    EXPECT_NE(port.status, 0);
    // The message begins with the wanted name whether the ports cannot be reached or none of them
    // matches.
    EXPECT_EQ(port.err.rfind("no port is called so: ", 0), 0u) << port.err;

    // The ports there are the machine's: each listing either names ports on stdout or says why it cannot.
    for (const auto& [option, what] : {std::pair<const char*, std::string>{"-list", "MIDI output ports"},
                                       std::pair<const char*, std::string>{"-inputs", "MIDI input ports"}}) {
        const ProgramRun list = runprogram("playwove", {option}, dir);
        if (list.status != 0) {
            EXPECT_EQ(list.err.rfind(what + ": ", 0), 0u) << list.err;
            EXPECT_EQ(list.out, "");
        } else if (list.out.empty()) {
            // Having no ports is not a failure: the status is 0, stdout stays empty for a script
            // to read, and the remark goes to stderr.
            EXPECT_EQ(list.err, "no " + what + "\n");
        }
    }
}

TEST(Playwove, CtrlCStopsPlayingUntilStopped) {
    const std::string dir = scratchdir("interrupt");
    ASSERT_FALSE(demovariants(dir).empty());
    // ALSA's "null" device takes the sound without any hardware.
    StartedProgram started = startprogram("playwove", {"g_v11.mid", "-audio", "alsa:null"}, dir);
    // No -loop is given, so the program plays until it is interrupted and would not end by itself.
    ASSERT_GE(started.pid, 0);
    // Once it says it plays, Ctrl+C.
    for (int i = 0; i < 500 && readfile(started.outpath).find("until Ctrl+C") == std::string::npos; ++i) usleep(10000);
    // Read once more because the wait above, at most 500 times 10 ms, may also have run out
    // without the line appearing.
    const bool playing = readfile(started.outpath).find("until Ctrl+C") != std::string::npos;
    // Sent even if the line never came, so that a program still running ends and waitprogram can
    // return.
    kill(started.pid, SIGINT);
    const ProgramRun run = waitprogram(started);
    // A missing device is the one excuse for not playing; any other reason fails the check below.
    if (!playing && run.err.find("no audio device") != std::string::npos) GTEST_SKIP() << run.err;
    ASSERT_TRUE(playing) << run.out << run.err;
    // A negative status means the signal itself ended the process. The program has to catch it and
    // finish normally with status 0.
    ASSERT_GE(run.status, 0) << "ended by signal " << run.signal << " instead of stopping";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "playing g_v11.mid on built-in synthesizer: 2 measures, 4.615 seconds a loop, until Ctrl+C\n");
}

TEST(Playwove, TheLoudnessOfAWavFileIsAGainOrNormalised) {
    const std::string dir = scratchdir("loudness");
    ASSERT_FALSE(demovariants(dir).empty());
    // Renders the same variant with the given loudness options, overwriting l.wav each time, and
    // returns the largest absolute sample. It uses EXPECT because the ASSERT macros need a
    // function that returns nothing.
    auto peak = [&dir](const std::vector<std::string>& level) {
        std::vector<std::string> args = {"g_v11.mid", "-wav", "l.wav"};
        args.insert(args.end(), level.begin(), level.end());
        const ProgramRun run = runprogram("playwove", args, dir);
        EXPECT_EQ(run.status, 0) << run.err;
        Wav audio;
        EXPECT_TRUE(readwav(dir + "/l.wav", audio));
        int loudest = 0;
        for (int16_t sample : audio.samples) loudest = std::max(loudest, std::abs(int(sample)));
        return loudest;
    };
    const int plain = peak({});
    // A silent file would pass the ratios below, as 0 times any factor is 0. A peak above 1000
    // also keeps the tolerance of 2 steps small in comparison.
    ASSERT_GT(plain, 1000);
    // -6 dB halves the samples; -normalise puts the loudest at -1 dBFS (32767 / 10^(1/20)).
    EXPECT_NEAR(peak({"-gain", "-6"}), plain * 0.50119, 2.0);
    // A plus sign and a fraction are accepted; 10^(3.5/20) is 1.49624. The check needs headroom:
    // with a plain peak above about 21900 the product would no longer fit into a 16-bit sample.
    EXPECT_NEAR(peak({"-gain", "+3.5"}), plain * 1.49624, 2.0);
    EXPECT_NEAR(peak({"-normalise"}), 29204, 1.0);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    // 41 lies just past the upper limit, and "loud" must give the same message rather than be read
    // as 0.
    const Case refused[] = {
        {"both",
         {"-wav", "x.wav", "-gain", "3", "-normalise"},
         "-gain and -normalise exclude each other: a normalised file has the loudness it has\n"},
        {"no WAV file", {"-normalise"}, "-gain and -normalise set the loudness of a WAV file: they need -wav\n"},
        {"too loud",
         {"-wav", "x.wav", "-gain", "41"},
         "invalid gain 41: a number of decibels from -60 to 40 is expected\n"},
        {"no number",
         {"-wav", "x.wav", "-gain", "loud"},
         "invalid gain loud: a number of decibels from -60 to 40 is expected\n"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"g_v11.mid"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = runprogram("playwove", args, dir);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        // The refusal has to come before a WAV file is left behind, also where -wav was given
        // correctly.
        EXPECT_FALSE(std::filesystem::exists(dir + "/x.wav"));
    }
}

TEST(Playwove, ListsTheAudioDriversOfTheSynthesizer) {
    std::vector<std::string> drivers;
    MessageList messages;
    // The expected list is asked from the library on the same machine, as the drivers differ
    // between systems. The program must print them in the same order, one to a line.
    ASSERT_TRUE(Synthesizer::audiodrivers(drivers, messages));
    std::string expected;
    for (const std::string& driver : drivers) expected += driver + "\n";
    const ProgramRun run = runprogram("playwove", {"-drivers"}, scratchdir("drivers"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    // Keeps the comparison above from passing with two empty lists.
    EXPECT_NE(run.out, "");
}
