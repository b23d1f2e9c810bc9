/*
 * Carries a test from a style fixture to a loaded style, from a chart to a rendered song, and from
 * the song's messages to notes that can be compared as lists or as text.
 */
#include "support/ArrangerFixture.h"

#include <gtest/gtest.h>

#include "keyboard/ResourcePath.h"

ArrangerStyle loadfixture(const StyleFixture& fixture, const std::string& name) {
    setresourcepath(std::string(RESOURCE_DIR) + "/arranger");
    const std::string path = std::string(TEST_TMP_DIR) + "/" + name + ".sty";
    // A failed expectation marks the test failed without stopping it, so the caller still gets a
    // style back.
    EXPECT_TRUE(fixture.write(path));
    ArrangerStyle style;
    MessageList messages;
    EXPECT_TRUE(style.load(path, 0, "i3", messages)) << (messages.count() ? messages.item(0) : "");
    return style;
}

ArrangedSong arrange(const ArrangerStyle& style, const std::string& chart) {
    ArrangedSong song;
    MessageList messages;
    EXPECT_TRUE(arrangechart(chart, style, 0, song, messages)) << (messages.count() ? messages.item(0) : "");
    return song;
}

std::vector<PlayedNote> notesof(const ArrangedSong& song, int track, uint32_t from, uint32_t to) {
    std::vector<PlayedNote> notes;
    for (const TimedMessage& m : song.messages) {
        // The size check comes first because the code below reads bytes 1 and 2.
        if (m.bytes.size() != 3 || m.unit < from || m.unit >= to) continue;
        const int kind = m.bytes[0] & 0xF0;
        if ((kind != 0x80 && kind != 0x90) || (m.bytes[0] & 0x0F) != trackchannel(track)) continue;
        // In MIDI a note-on with velocity 0 ends the note, so it counts as an off.
        notes.push_back(PlayedNote{m.unit, kind == 0x90 && m.bytes[2] > 0, m.bytes[1]});
    }
    return notes;
}

std::vector<int> keysstruck(const ArrangedSong& song, int track, uint32_t from, uint32_t to) {
    std::vector<int> keys;
    for (const PlayedNote& n : notesof(song, track, from, to))
        if (n.on) keys.push_back(n.key);
    return keys;
}

std::string describe(const std::vector<PlayedNote>& notes) {
    std::string text;
    // A key 60 held from tick 0 to 384 reads "on 60 @0, off 60 @384".
    for (const PlayedNote& n : notes)
        text += (text.empty() ? "" : ", ") + std::string(n.on ? "on " : "off ") + std::to_string(n.key) + " @" +
                std::to_string(n.tick);
    return text;
}
