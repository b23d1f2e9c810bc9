// The outputs a user chooses from: MIDI ports by name, and the audio device of the built-in synthesizer.
// A machine without either (CI, a server) gets a message at once, never a hang; with them, they work.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/LoopPlayer.h"
#include "player/PortOutput.h"
#include "player/Synthesizer.h"
#include "player/VariantSequence.h"
#include "support/PlayerFiles.h"
#include "support/ProgramRun.h"
#include "text/Texts.h"

// A whole name wins over names that merely contain the wanted text: "i3" gives index 3 although
// the port at index 1 contains it too. Otherwise the text must occur in exactly one name, ignoring
// case, so "through" gives 0. Several matches or none give -1 with a message listing the
// candidates, and an empty wish is refused before it could match every name.
TEST(PortOutput, ChoosesByWholeNameOrByTheOnlyNameThatHoldsIt) {
    const std::vector<std::string> names = {"Midi Through:Midi Through Port-0 14:0", "i3:i3 MIDI 1 20:0",
                                            "USB MIDI Interface:USB MIDI Interface MIDI 1 24:0", "i3"};
    struct Case {
        std::string wanted;
        int index;
        std::string message;
    };
    const Case cases[] = {
        {"i3", 3, ""},
        {"through", 0, ""},
        {"USB MIDI INTERFACE", 2, ""},
        {"MIDI 1", -1,
         "several MIDI output ports match MIDI 1: i3:i3 MIDI 1 20:0, "
         "USB MIDI Interface:USB MIDI Interface MIDI 1 24:0"},
        {"Korg", -1,
         "no MIDI output port Korg among: Midi Through:Midi Through Port-0 14:0, i3:i3 MIDI 1 20:0, "
         "USB MIDI Interface:USB MIDI Interface MIDI 1 24:0, i3"},
        {"", -1, "no MIDI output port named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        MessageList messages;
        EXPECT_EQ(PortOutput::choose(names, c.wanted, messages), c.index);
        // A successful choice must leave the list empty, so no message counts as the empty string
        // in the table.
        EXPECT_EQ(messages.count() ? std::string(messages.item(0)) : std::string(), c.message);
    }
    MessageList none;
    // With no ports at all the message has its own ending, as there are no names to put after
    // "among:".
    EXPECT_EQ(PortOutput::choose({}, "i3", none), -1);
    ASSERT_EQ(none.count(), 1);
    EXPECT_EQ(std::string(none.item(0)), "no MIDI output port i3 (there is none)");
}

// The same choice of an input port speaks of input ports; in German the messages are German.
TEST(PortOutput, AChoiceSaysWhichPortsItSpeaksOfInTheChosenLanguage) {
    const std::vector<std::string> names = {"i3 MIDI 1", "USB MIDI 1"};
    struct Case {
        const char* language;
        PortOutput::Kind kind;
        const char* wanted;
        const char* message;
    };
    // The German cases come last on purpose: the language stays chosen after the loop, and the
    // check of the empty port list below expects German.
    const Case cases[] = {
        {"en", PortOutput::Kind::input, "Korg", "no MIDI input port Korg among: i3 MIDI 1, USB MIDI 1"},
        {"en", PortOutput::Kind::input, "MIDI", "several MIDI input ports match MIDI: i3 MIDI 1, USB MIDI 1"},
        {"en", PortOutput::Kind::input, "", "no MIDI input port named"},
        {"de", PortOutput::Kind::output, "Korg", "kein MIDI-Ausgang Korg unter: i3 MIDI 1, USB MIDI 1"},
        {"de", PortOutput::Kind::input, "MIDI", "mehrere MIDI-Eingänge passen zu MIDI: i3 MIDI 1, USB MIDI 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.wanted);
        ASSERT_TRUE(Texts::choose(c.language));
        MessageList messages;
        EXPECT_EQ(PortOutput::choose(names, c.wanted, messages, c.kind), -1);
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(std::string(messages.item(0)), c.message);
    }
    MessageList none;
    EXPECT_EQ(PortOutput::choose({}, "i3", none, PortOutput::Kind::input), -1);
    ASSERT_EQ(none.count(), 1);
    EXPECT_EQ(std::string(none.item(0)), "kein MIDI-Eingang i3 (es gibt keinen)");
    // The chosen language is shared by the whole process, so later tests that expect English
    // messages need it set back.
    Texts::choose("en");
}

TEST(PortOutput, PortsAreListedOrTheirAbsenceIsAMessage) {
    std::vector<std::string> names;
    MessageList messages;
    const bool listed = PortOutput::listports(names, messages);
    // Unlisted: why, for each system (the ALSA sequencer, JACK).
    if (!listed) {
        ASSERT_GE(messages.count(), 1);
        for (int i = 0; i < messages.count(); ++i) EXPECT_NE(std::string(messages.item(i)), "");
    } else {
        // Success without a message says nothing about how many ports there are; the list may be
        // empty.
        EXPECT_EQ(messages.count(), 0);
    }
    // A name no port has: a message whether the sequencer is there or not.
    MessageList missing;
    EXPECT_FALSE(PortOutput::open("no port is called like this 0x5eed", missing));
    // Where ports can be listed, the unknown name is the one thing to report. Where they cannot,
    // opening fails for the same reasons as listing and gives as many messages.
    ASSERT_EQ(missing.count(), listed ? 1 : messages.count());
    if (listed) {
        // Just the beginning is compared, since the rest depends on the ports of the machine.
        EXPECT_EQ(std::string(missing.item(0)).rfind("no MIDI output port no port is called", 0), 0u);
    }
}

TEST(Synthesizer, TheAudioDeviceStartsOrItsAbsenceIsAMessage) {
    MessageList messages;
    std::unique_ptr<Synthesizer> synth = Synthesizer::create(SynthSettings{}, messages);
    // Creating the synthesizer must work on a machine without sound; the device is first needed by
    // startaudio.
    ASSERT_TRUE(synth) << (messages.count() ? messages.item(0) : "");
    EXPECT_TRUE(Synthesizer::available());
    if (synth->startaudio(messages)) {
        EXPECT_TRUE(synth->audioplaying());
        float frames[4];
        // While the device runs, it draws the sound itself, so a caller may not render frames in
        // between.
        EXPECT_FALSE(synth->render(frames, 2)) << "rendering while the device plays";
        synth->stopaudio();
    } else {
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(std::string(messages.item(0)).rfind("no audio device: ", 0), 0u) << messages.item(0);
    }
    // Holds on both ways here: after stopaudio, and after a start that failed.
    EXPECT_FALSE(synth->audioplaying());

    SynthSettings unknown;
    unknown.audiodriver = "no-such-driver";
    MessageList refused;
    std::unique_ptr<Synthesizer> other = Synthesizer::create(unknown, refused);
    // An unknown driver may be refused by create or by startaudio. Both write into the same list,
    // so the count of one below holds either way and rules out a second message for the same
    // failure.
    if (other) {
        EXPECT_FALSE(other->startaudio(refused));
    }
    EXPECT_EQ(refused.count(), 1);
}

TEST(Synthesizer, PlaysInRealTimeOnADeviceThatDiscardsTheSound) {
    // ALSA's "null" device takes the sound without any hardware: the synthesizer plays in real time as it
    // would on a sound card, and stopping it from another thread ends it.
    SynthSettings settings;
    settings.audiodriver = "alsa";
    settings.audiodevice = "null";
    MessageList messages;
    std::unique_ptr<Synthesizer> synth = Synthesizer::create(settings, messages);
    ASSERT_TRUE(synth) << messages.item(0);
    if (!synth->startaudio(messages)) GTEST_SKIP() << "no ALSA null device here: " << messages.item(0);
    SmallMidi f;
    // At 50000 microseconds per quarter a 4/4 measure lasts 200 ms, which keeps the wait for two
    // loops short.
    f.meter(0, 4, 4).tempo(0, 50000).note(1, 10, 0, 96, 38, 100).note(2, 11, 300, 700, 40, 90);
    const std::string path = scratchdir("null") + "/v.mid";
    ASSERT_TRUE(f.write(path));
    VariantSequence sequence;
    ASSERT_TRUE(sequence.load(path, messages));
    // Declared after the synthesizer and the sequence, so it is destroyed before them: if a check
    // ends the test early, the player stops while both still exist.
    LoopPlayer player;
    ASSERT_TRUE(player.start(sequence, *synth, 0, messages));
    while (player.loopsplayed() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Joining at once means stop has returned before playing is checked. The player also ends
    // before the audio does, so its last messages still reach a running synthesizer.
    std::thread([&player] { player.stop(); }).join();
    EXPECT_FALSE(player.playing());
    synth->stopaudio();
    EXPECT_FALSE(synth->audioplaying());

    SynthSettings nodevice;
    nodevice.audiodriver = "no-such-driver";
    nodevice.audiodevice = "null";
    MessageList refused;
    // With a device named, an unknown driver must be refused by create already, unlike the case
    // without a device, where startaudio may be the one to refuse.
    EXPECT_FALSE(Synthesizer::create(nodevice, refused));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(std::string(refused.item(0)), "the audio driver no-such-driver takes no device");
}
