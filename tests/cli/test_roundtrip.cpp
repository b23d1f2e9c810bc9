// A style packed by inwove, extracted by outwove and packed again is the same file; the shipped data
// files are what their generators write.
#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"

TEST(Roundtrip, DemoGroovePackedExtractedAndPackedAgainIsByteIdentical) {
    const std::string dir = scratchdir("roundtrip_demo");
    ProgramRun made = runprogram("makedemo", {"g_"}, dir);
    ASSERT_EQ(made.status, 0) << made.err;
    ProgramRun first = runprogram("inwove", {"-midi", "gm", "-input", "g_", "first.sty"}, dir);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(readfile(dir + "/first.sty"), readfile(std::string(RESOURCE_DIR) + "/demo.sty"))
        << "data/demo.sty is not what the demo generator and inwove make; regenerate it (see data/README.md)";

    ProgramRun out = runprogram("outwove", {"-o", "x_", "first.sty"}, dir);
    ASSERT_EQ(out.status, 0) << out.out << out.err;
    ProgramRun second = runprogram("inwove", {"-i", "x_", "second.sty"}, dir);
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(readfile(dir + "/second.sty"), readfile(dir + "/first.sty"));

    ProgramRun again = runprogram("outwove", {"-o", "y_", "second.sty"}, dir);
    ASSERT_EQ(again.status, 0);
    for (const char* code : {"v11", "v46", "i12", "e21", "f22"})
        EXPECT_EQ(readfile(dir + "/y_" + code + ".mid"), readfile(dir + "/x_" + code + ".mid")) << code;
}

TEST(Roundtrip, InitialisationStyleIsWhatItsGeneratorWrites) {
    const std::string dir = scratchdir("roundtrip_init");
    ProgramRun run = runprogram("makeinit", {"init.sty"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readfile(dir + "/init.sty"), readfile(std::string(SOURCE_DIR) + "/data/init.sty"))
        << "data/init.sty differs from the generator's output; regenerate it (see data/README.md)";
}

// The demo style uses sounds every shipped keyboard has, so extracting it for any keyboard and packing
// the files back for the same keyboard must give the same style.
TEST(Roundtrip, EveryShippedKeyboardGivesTheStyleBack) {
    const std::string demo = readfile(std::string(RESOURCE_DIR) + "/demo.sty");
    for (const char* keyboard : {"i1", "i2", "i3", "i4s", "i5", "i5m", "ix300", "i30", "is40", "is50", "gm", "xg"}) {
        const std::string dir = scratchdir(std::string("roundtrip_") + keyboard);
        ProgramRun out =
            runprogram("outwove", {"-midi", keyboard, "-o", "k_", std::string(RESOURCE_DIR) + "/demo.sty"}, dir);
        ASSERT_EQ(out.status, 0) << keyboard << out.out << out.err;
        EXPECT_EQ(out.out, "") << keyboard;
        ProgramRun in = runprogram("inwove", {"-midi", keyboard, "-i", "k_", "back.sty"}, dir);
        ASSERT_EQ(in.status, 0) << keyboard << in.out << in.err;
        EXPECT_EQ(readfile(dir + "/back.sty"), demo) << keyboard;
    }
}
