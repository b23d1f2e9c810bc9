// The replacement list and its file: which lines define entries, how entries are written, the list's
// editing operations and the first-match lookup.
#include "tools/ReplacementList.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"

namespace {

struct LineCase {
    const char* line;
    bool defines;
    ReplacementEntry entry;  // channels counted from 0
};

// Channels in the text run from 1 to 16 and are stored one lower, while notes run from 0 to 127
// and are stored as written: "10:36" becomes {9, 36}. A number may be hexadecimal with 0x, 0X or
// $, so "0x0A:$24" is the same 10:36. Carriage returns are passed over even between digits, and
// text behind the second note does not matter, with or without a semicolon.
TEST(ReplacementList, WhichLinesDefineAnEntry) {
    const LineCase cases[] = {
        {"10:36->10:38 ; snare", true, {9, 36, 9, 38}},
        {"0x0A:$24 -> 11:0X30", true, {9, 36, 10, 48}},
        {" 9:36 -> 10:38", true, {8, 36, 9, 38}},
        {"\t16 : 127 ->  1 : 0", true, {15, 127, 0, 0}},
        {"10:36->10:38 whatever follows", true, {9, 36, 9, 38}},
        {"10:36->10:38;", true, {9, 36, 9, 38}},
        {"1\r0:3\r6->10:38\r", true, {9, 36, 9, 38}},
        {"$a:$FF -> $B:$7f", false, {}},  // note 255
        {"$a:$7F -> $B:$7f", true, {9, 127, 10, 127}},
        {"17:36 -> 10:38", false, {}},
        {"0:36 -> 10:38", false, {}},
        {"10:128 -> 10:38", false, {}},
        {"10 36 -> 10 38", false, {}},
        {"10:36 - > 10:38", false, {}},
        {"10:36 -> 10:", false, {}},
        {"10:36 -> 10", false, {}},
        {"x10:36 -> 10:38", false, {}},
        {"10:0x -> 10:38", false, {}},
        {"10:3a6 -> 10:38", false, {}},
        {"99999999999999999999:36 -> 10:38", false, {}},
        {"; 10:36 -> 10:38", false, {}},
        {"", false, {}},
    };
    for (const LineCase& c : cases) {
        ReplacementEntry entry;
        EXPECT_EQ(ReplacementList::parseline(c.line, entry), c.defines) << c.line;
        // A rejected line is judged by the return value alone; what parseline leaves in the entry
        // then is not pinned down, so those rows carry an empty one.
        if (c.defines) {
            EXPECT_EQ(entry, c.entry) << c.line;
        }
    }
}

// Parsing adds to what the list already holds, so the entry appended by hand must stay at index 0
// with the three parsed ones behind it.
TEST(ReplacementList, AFileAddsItsEntriesInOrderAndReadsLongLinesWhole) {
    ReplacementList list;
    list.append({0, 1, 2, 3});
    // A comment far longer than any line buffer, then an entry on the same line would be lost if the
    // line were cut; an entry after a very long line is read as well.
    const std::string longcomment(5000, 'x');
    // The 3000 blanks stand in front of an entry and the 5000 characters behind one, so a
    // fixed-size buffer would fail on either. The last line has no line break and must count all
    // the same.
    list.parse("10:36 -> 10:38\r\n" + std::string(3000, ' ') + "11:40 -> 11:41 ;" + longcomment +
               "\nnot an entry\n\n12:1->12:2");
    // Fatal on purpose: get gives null past the end, and the lines below dereference its result.
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(*list.get(0), (ReplacementEntry{0, 1, 2, 3}));
    EXPECT_EQ(*list.get(1), (ReplacementEntry{9, 36, 9, 38}));
    EXPECT_EQ(*list.get(2), (ReplacementEntry{10, 40, 10, 41}));
    EXPECT_EQ(*list.get(3), (ReplacementEntry{11, 1, 11, 2}));
}

// The first two entries form a chain: 10:36 must give 10:38 and not run on to 10:40. The last two
// share the source 10:42, and the earlier one decides, giving 11:42, which is {10, 42} in stored
// form.
TEST(ReplacementList, TheFirstMatchWinsAndTargetsAreNotLookedUpAgain) {
    ReplacementList list;
    list.parse("10:36 -> 10:38\n10:38 -> 10:40\n10:42 -> 11:42\n10:42 -> 10:44\n");
    struct Case {
        int channel, note;
        bool found;
        int newchannel, newnote;
    } cases[] = {
        {9, 36, true, 9, 38}, {9, 38, true, 9, 40}, {9, 42, true, 10, 42}, {9, 40, false, 0, 0}, {10, 36, false, 0, 0}};
    for (const Case& c : cases) {
        // -7 is neither a channel nor a note, so an output that was left alone can be told from
        // one that was set.
        int channel = -7, note = -7;
        EXPECT_EQ(list.lookup(c.channel, c.note, channel, note), c.found) << c.channel << ":" << c.note;
        if (c.found) {
            EXPECT_EQ(channel, c.newchannel);
            EXPECT_EQ(note, c.newnote);
        } else {
            EXPECT_EQ(channel, -7) << "no match leaves the outputs alone";
        }
    }
}

// Saving turns the stored channel back to counting from 1 and pads it to two places with a blank,
// on both sides of the arrow: channel 8 is written as " 9" and channel 0 as " 1". Notes are not
// padded.
TEST(ReplacementList, EntriesAreSavedOneALineWithPaddedChannels) {
    const std::string dir = scratchdir("save");
    ReplacementList list;
    list.append({8, 36, 9, 38});
    list.append({9, 36, 10, 38});
    list.append({15, 0, 0, 127});
    MessageList messages;
    ASSERT_TRUE(list.save(dir + "/list.rpl", messages));
    EXPECT_EQ(readfile(dir + "/list.rpl"), " 9:36 -> 10:38\n10:36 -> 11:38\n16:0 ->  1:127\n");

    // Loading into a second, empty list makes sure that the three entries come from the file.
    ReplacementList back;
    ASSERT_TRUE(back.load(dir + "/list.rpl", messages));
    ASSERT_EQ(back.count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(*back.get(i), *list.get(i));
    EXPECT_EQ(messages.count(), 0);
}

// Both failures return false and add one message made of the path, a colon and the system's
// reason. The same message list serves both calls, so the second message is found at index 1.
TEST(ReplacementList, AFileThatCannotBeReadOrWrittenIsNamedWithTheReason) {
    const std::string dir = scratchdir("unreadable");
    ReplacementList list;
    MessageList messages;
    EXPECT_FALSE(list.load(dir + "/missing.rpl", messages));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(std::string(messages.item(0)), dir + "/missing.rpl: No such file or directory");
    EXPECT_EQ(list.count(), 0);

    list.append({9, 36, 9, 38});
    // Saving does not create the folders that the path lacks.
    EXPECT_FALSE(list.save(dir + "/no/such/folder/list.rpl", messages));
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(std::string(messages.item(1)), dir + "/no/such/folder/list.rpl: No such file or directory");
}

TEST(ReplacementList, EditingKeepsTheOrder) {
    ReplacementList list;
    const ReplacementEntry a{0, 1, 0, 1}, b{1, 2, 1, 2}, c{2, 3, 2, 3}, d{3, 4, 3, 4};
    list.append(b);
    // Positions outside the list are moved to its nearer end instead of being refused. The list
    // grows from b to a b, then a b d, and inserting c at 2 pushes d back to index 3.
    list.insertat(-5, a);  // below 0: the front
    list.insertat(99, d);  // past the end: appended
    list.insertat(2, c);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(*list.get(0), a);
    EXPECT_EQ(*list.get(1), b);
    EXPECT_EQ(*list.get(2), c);
    EXPECT_EQ(*list.get(3), d);
    EXPECT_EQ(list.get(4), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);

    // Index 4 equals the count here. Inserting would append there, but replacing needs an existing
    // entry and refuses.
    EXPECT_FALSE(list.replaceat(4, a));
    EXPECT_TRUE(list.replaceat(1, d));
    EXPECT_EQ(*list.get(1), d);
    EXPECT_FALSE(list.removeat(-1));
    // Before this call the list is a d c d; removing the front moves the others down, so d is then
    // first.
    EXPECT_TRUE(list.removeat(0));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(*list.get(0), d);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

}  // namespace
