#include "keyboard/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh tree below the test's scratch folder, with krgi3.p in the folders named.
std::string maketree(const std::string& name, std::initializer_list<const char*> datafolders) {
    const fs::path root = fs::path(TEST_TMP_DIR) / "datafolder" / name;
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    for (const char* folder : datafolders) {
        fs::create_directories(root / folder);
        std::ofstream(root / folder / "krgi3.p") << "[MIDI]\n";
    }
    return root.string();
}

}  // namespace

TEST(DataFolder, BesideTheProgramFirstThenShareVelmora) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> datafolders;
        const char* expected;  // below the tree
    };
    const Case cases[] = {
        {"beside", {"bin"}, "bin/"},                         // a build tree, an unpacked copy
        {"installed", {"share/velmora"}, "share/velmora/"},  // programs in bin/, data in share/velmora
        {"both", {"bin", "share/velmora"}, "bin/"},          // beside wins
        {"neither", {}, "bin/"},                             // messages name the program's folder
        {"othershare", {"share/other"}, "bin/"},             // only the project's own folder counts
    };
    for (const Case& c : cases) {
        const std::string root = maketree(c.name, c.datafolders);
        EXPECT_EQ(datafolder(root + "/bin/outwove"), root + "/" + c.expected) << c.name;
    }
}

TEST(DataFolder, AnUnknownProgramPathLeavesNamesAsGiven) {
    EXPECT_EQ(datafolder(""), "");
}
