// Keyboard descriptions and the initialisation style are user data: missing, empty, binary or huge,
// they give the programs' fallbacks (untranslated programs, a refused new style file with a
// message), never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/InwoveMain.h"
#include "cli/OutwoveMain.h"
#include "keyboard/ResourcePath.h"
#include "support/InProcess.h"
#include "support/SmallSet.h"

namespace {

enum class Damage { missing, empty, binary, huge };

const char* describe(Damage d) {
    switch (d) {
        case Damage::missing:
            return "missing";
        case Damage::empty:
            return "empty";
        case Damage::binary:
            return "binary";
        case Damage::huge:
            return "huge";
    }
    return "";
}

// Bytes of every value, NUL and line ends among them, in a fixed scramble.
std::string binarybytes(size_t count) {
    std::string bytes(count, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return bytes;
}

// Far more than a description or an initialisation style ever holds: lines that look like a
// description's sections and entries, over and over.
std::string hugetext() {
    std::string text;
    while (text.size() < 3u * 1024 * 1024) text += "[BANK]\nGM = 3, 0-127, General\n[MIDI]\n3, 0-127 : 0, 0, 0-127\n";
    return text;
}

void damage(const std::string& path, Damage d) {
    std::filesystem::remove(path);
    if (d == Damage::empty) writefile(path, "");
    if (d == Damage::binary) writefile(path, binarybytes(5000));
    if (d == Damage::huge) writefile(path, hugetext());
}

// A resource folder of its own: the shipped data files, beside a program name that only serves to
// locate them.
class UserData : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test has folders of its own: ctest runs the tests of this file side by side.
        tag_ = std::string("userdata_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        resources_ = scratchdir(tag_ + "_resources");
        for (const auto& entry : std::filesystem::directory_iterator(RESOURCE_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "init.sty" || (name.rfind("krg", 0) == 0 && entry.path().extension() == ".p"))
                std::filesystem::copy_file(entry.path(), resources_ + "/" + name);
        }
        setresourcepath(resources_ + "/outwove");
        work_ = scratchdir(tag_ + "_work");
        writesmallset(work_, 0);
    }
    void TearDown() override { setresourcepath(""); }

    // outwove of the small style for a keyboard, then inwove of its files back into a new style file.
    struct Result {
        ProgramRun out, in;
        Snapshot files;
    };
    Result roundtrip(const std::string& keyboard) {
        const std::string dir = scratchdir(tag_ + "_run");
        std::filesystem::copy_file(work_ + "/small.sty", dir + "/small.sty");
        Result r;
        r.out = runinprocess(outwovemain, "outwove", {"-o", "v_", "-m", keyboard, "small.sty"}, dir);
        r.in = runinprocess(inwovemain, "inwove", {"-i", "v_", "-m", keyboard, "new.sty"}, dir);
        r.files = snapshot(dir);
        return r;
    }

    std::string tag_;
    std::string resources_;
    std::string work_;
};

TEST_F(UserData, DamagedOrMissingKeyboardDescriptionsAreRefusedBeforeAnyFileIsTouched) {
    // krgi3.p names the style's own programs, krggm.p those of a target keyboard: without either the
    // conversion would be aimed at another keyboard than the one asked for.
    for (const char* file : {"krgi3.p", "krggm.p"}) {
        const std::string path = resources_ + "/" + file;
        const std::string kept = readfile(path);
        for (Damage d : {Damage::missing, Damage::empty, Damage::binary, Damage::huge}) {
            SCOPED_TRACE(std::string(file) + " " + describe(d));
            damage(path, d);
            const Result r = roundtrip("gm");
            EXPECT_NE(r.out.status, 0);
            EXPECT_NE(r.in.status, 0);
            EXPECT_NE(r.out.err.find(file), std::string::npos) << "the message names the file: " << r.out.err;
            EXPECT_NE(r.out.err.find("keyboards there:"), std::string::npos) << r.out.err;
            EXPECT_NE(r.in.err.find(file), std::string::npos) << r.in.err;
            EXPECT_EQ(r.files.size(), 1u) << "only the style file that was there";
        }
        writefile(path, kept);
    }
}

TEST_F(UserData, DamagedInitialisationStyleRefusesANewStyleFileWithAMessage) {
    const std::string init = resources_ + "/init.sty";
    const std::string kept = readfile(init);
    struct Case {
        Damage damage;
        const char* message;
    };
    const Case cases[] = {
        {Damage::missing, "worktemp.sty: Initialization style not found!\n"},
        {Damage::empty, "worktemp.sty: Initialization style is not a valid KORG i3 file!\n"},
        {Damage::binary, "worktemp.sty: Initialization style is not a valid KORG i3 file!\n"},
        {Damage::huge, "worktemp.sty: Initialization style is not a valid KORG i3 file!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.damage));
        damage(init, c.damage);
        const Result r = roundtrip("i3");
        EXPECT_EQ(r.out.status, 0);
        EXPECT_NE(r.in.status, 0);
        EXPECT_EQ(r.in.out, std::string(c.message) + "could not create style file\n");
        EXPECT_EQ(r.files.count("new.sty"), 0u);
    }
    // A valid initialisation style with a huge tail: only its head and style headers count.
    writefile(init, kept + hugetext());
    const Result r = roundtrip("i3");
    EXPECT_EQ(r.in.status, 0) << r.in.out;
    writefile(init, kept);
    const Result clean = roundtrip("i3");
    EXPECT_EQ(r.files.at("new.sty"), clean.files.at("new.sty"));
}

}  // namespace
