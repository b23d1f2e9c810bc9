/*
 * Checks how data file paths are built from one remembered path, which keyboard names are accepted
 * in them, and how the program finds its own location. The remembered path is state shared by the
 * whole process and changed by resourcepath itself, so each test that depends on it calls
 * setresourcepath first. The executable tests pass a link path that does not exist to force the
 * fallback to the program argument.
 */
#include "keyboard/ResourcePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(ResourcePath, SwapsTheFileNameOfTheRememberedPath) {
    struct Case {
        const char* remembered;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"", "krgi3.p", "krgi3.p"},  // nothing remembered: the name as given
        {"res/sub/outwove", "init.sty", "res/sub/init.sty"},
        {"res/", "lastrepl.rpl", "res/lastrepl.rpl"},  // a directory with its separator
        {"C:", "sty1_", "C:/sty1_"},                   // no separator: counts as the directory
        {"/outwove", "krggm.p", "/krggm.p"},
    };
    for (const Case& c : cases) {
        setresourcepath(c.remembered);
        EXPECT_EQ(resourcepath(c.name), c.expected) << c.remembered << " + " << c.name;
    }
}

TEST(ResourcePath, RememberedPathKeepsItsDirectoryFromCallToCall) {
    setresourcepath("res/outwove");
    EXPECT_EQ(resourcepath("a.p"), "res/a.p");
    // The result becomes the new remembered path, so the next call swaps a.p for b.sty and stays
    // in res.
    EXPECT_EQ(rememberedresourcepath(), "res/a.p");
    EXPECT_EQ(resourcepath("b.sty"), "res/b.sty");

    setresourcepath("res");
    EXPECT_EQ(resourcepath("a.p"), "res/a.p");
    EXPECT_EQ(resourcepath("b.sty"), "res/b.sty");  // not res/a.p/b.sty

    // An empty path has to stay empty: if a.p were remembered, it has no separator, would count as
    // a directory, and the next result would be a.p/b.sty.
    setresourcepath("");
    EXPECT_EQ(resourcepath("a.p"), "a.p");
    EXPECT_EQ(resourcepath("b.sty"), "b.sty");
    EXPECT_EQ(rememberedresourcepath(), "");
}

TEST(ResourcePath, KeyboardPathNamesTheDescriptionFile) {
    setresourcepath("res/velmora");
    EXPECT_EQ(keyboardpath(""), "res/krgi3.p");
    EXPECT_EQ(keyboardpath("i3"), "res/krgi3.p");
    EXPECT_EQ(keyboardpath("gm"), "res/krggm.p");
    EXPECT_EQ(keyboardpath("ix300"), "res/krgix300.p");
    EXPECT_EQ(keyboardpath("my.synth"), "res/krgmy.synth.p");  // a single dot stays inside the folder
}

TEST(ResourcePath, KeyboardNamesThatWouldLeaveTheResourceFolderAreRefused) {
    setresourcepath("res/velmora");
    // The explicit length 4 keeps the zero byte and the x after it; built from the literal alone,
    // the string would end at i3, an accepted name.
    const std::string unsafe[] = {"../i3", "..", "a/b", "/etc/x", "sub\\i3", "x..y", std::string("i3\0x", 4)};
    for (const std::string& name : unsafe) {
        EXPECT_FALSE(issafekeyboardname(name)) << name;
        EXPECT_EQ(keyboardpath(name), "") << name;
    }
    EXPECT_TRUE(issafekeyboardname("i5m"));
    // The empty name is accepted because keyboardpath turns it into the i3 file.
    EXPECT_TRUE(issafekeyboardname(""));
}

TEST(ResourcePath, ExecutablePathComesFromTheKernelLink) {
    const fs::path self = executablepath(nullptr);
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(self));
    // Tied to the name of the test binary, so renaming that build target means changing this line.
    EXPECT_EQ(self.filename(), "keyboard_test_resourcepath");
}

TEST(ResourcePath, ExecutablePathFallsBackToTheProgramArgument) {
    const fs::path dir = fs::path(TEST_TMP_DIR) / "resourcepath_fallback";
    // A link left by an earlier run would make create_symlink throw.
    fs::remove_all(dir);
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "outwove") << "x";
    fs::create_symlink(dir / "real" / "outwove", dir / "outwove");
    const std::string nolink = (dir / "missing").string();

    // Through a link the real location counts: that is where the data files are installed.
    EXPECT_EQ(executablepath((dir / "outwove").c_str(), nolink), fs::canonical(dir / "real" / "outwove").string());
    // Found through PATH: the directory is unknown.
    EXPECT_EQ(executablepath("outwove", nolink), "");
    EXPECT_EQ(executablepath(nullptr, nolink), "");

    // Unlike the bare name above, a path that leads to the file from the current directory can be
    // resolved, and the result must be absolute.
    const fs::path relative = fs::relative(dir / "real" / "outwove");
    const fs::path resolved = executablepath(relative.c_str(), nolink);
    EXPECT_TRUE(resolved.is_absolute());
    EXPECT_EQ(resolved, fs::canonical(dir / "real" / "outwove"));
}
