// Emptying a slot as the desktop program's "Style initialisieren" does it: the other slots keep their
// bytes, the previous file is the backup, the work copy is left, and every way it can fail changes
// nothing of the user's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/FileLock.h"
#include "base/FileOps.h"
#include "keyboard/ResourcePath.h"
#include "style/ClearSlot.h"
#include "style/FileUtilities.h"
#include "style/StyleReader.h"
#include "style/StyleWriter.h"
#include "support/ProgramRun.h"
#include "support/SlotBytes.h"

namespace fs = std::filesystem;

namespace {

// Whether slot `slot` reads as an empty style, and its name.
bool slotempty(const std::string& path, int slot, std::string* name = nullptr) {
    StyleReader reader;
    if (!reader.open(path, slot, 0, 0)) return false;
    const bool read = reader.read();
    if (name != nullptr) *name = reader.stylename();
    return !read && reader.isempty();
}

// Keeps the steps a job reported, in order.
class Steps : public SlotJobListener {
public:
    std::vector<SlotProgress::Step> steps;
    void progress(const SlotProgress& p) override { steps.push_back(p.step); }
};

class ClearSlot : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchdir("clearslot");
        setresourcepath(resource("outwove"));
        options_.workfile = path("worktemp.sty");
        options_.locktimeout = 0.3;
    }
    void TearDown() override {
        FileOps::disarm();
        setresourcepath("");
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string demo() const { return readfile(resource("demo.sty")); }

    fs::path dir_;
    SlotJobOptions options_;
};

TEST_F(ClearSlot, TheSlotBecomesEmptyAndEverythingElseStays) {
    const std::string style = path("pop.sty");
    writefile(style, demo());
    std::string name;
    ASSERT_FALSE(slotempty(style, 0, &name));
    EXPECT_EQ(name, "Pop Groove");
    SlotJobResult result;
    Steps steps;
    ASSERT_TRUE(clearslot(style, 0, options_, result, &steps));
    EXPECT_EQ(result.messages.count(), 0);
    EXPECT_FALSE(result.created);
    EXPECT_EQ(result.filesize, static_cast<long>(fs::file_size(style)));
    EXPECT_FALSE(result.toolarge);
    EXPECT_TRUE(slotempty(style, 0));
    for (int other : {1, 2, 3}) EXPECT_EQ(slotbytes(style, other), slotbytes(resource("demo.sty"), other)) << other;
    EXPECT_EQ(readfile(path("pop.bak")), demo()) << "the backup holds the file as it was";
    EXPECT_TRUE(fs::exists(options_.workfile)) << "the work copy stays, as after a packing";
    EXPECT_EQ(steps.steps,
              (std::vector<SlotProgress::Step>{SlotProgress::Step::openstyle, SlotProgress::Step::savestyle}));
    // No variant file is read, so no keyboard is needed either.
    SlotJobOptions nokeyboard = options_;
    nokeyboard.keyboard = "nosuchkeyboard";
    nokeyboard.prefix = path("missing/sty1_");
    writefile(style, demo());
    EXPECT_TRUE(clearslot(style, 0, nokeyboard, result));
    EXPECT_TRUE(slotempty(style, 0));
}

TEST_F(ClearSlot, AMissingFileIsMadeFromTheInitialisationStyle) {
    SlotJobResult result;
    Steps steps;
    ASSERT_TRUE(clearslot(path("new.sty"), 3, options_, result, &steps));
    EXPECT_TRUE(result.created);
    for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(slotempty(path("new.sty"), slot)) << slot;
    EXPECT_FALSE(fs::exists(path("new.bak"))) << "there was nothing to back up";
    EXPECT_EQ(steps.steps.front(), SlotProgress::Step::createstyle);

    // Without an initialisation style nothing is made.
    SlotJobOptions noinit = options_;
    noinit.initstyle = path("noinit.sty");
    EXPECT_FALSE(clearslot(path("other.sty"), 0, noinit, result));
    EXPECT_EQ(result.failedstep, SlotStep::create);
    EXPECT_TRUE(result.messages.contains("Initialization style not found!"));
    EXPECT_FALSE(fs::exists(path("other.sty")));
}

TEST_F(ClearSlot, AForeignFileIsKeptUnderANameOfItsOwn) {
    const std::string style = path("notes.sty");
    writefile(style, "my shopping list, not a style");
    writefile(path("notes.bak"), "the one good copy");
    SlotJobResult result;
    ASSERT_TRUE(clearslot(style, 0, options_, result));
    EXPECT_TRUE(result.created);
    EXPECT_EQ(readfile(path("notes-invalid.bak")), "my shopping list, not a style");
    EXPECT_EQ(readfile(path("notes.bak")), "the one good copy");
    EXPECT_TRUE(result.messages.contains(style + " is not a valid style file; its contents are kept in " +
                                         path("notes-invalid.bak")));
    EXPECT_TRUE(slotempty(style, 0));
}

struct Refusal {
    const char* name;
    SlotStep step;
};

// Each refusal leaves the folder as it was: no backup, no work copy, the style file untouched.
TEST_F(ClearSlot, RefusalsTouchNothing) {
    const std::string style = path("pop.sty");
    writefile(style, demo());
    auto folder = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = folder();
    const Refusal cases[] = {{"slot 4", SlotStep::open},
                             {"work file is a folder", SlotStep::notregular},
                             {"locked", SlotStep::locked},
                             {"unreadable", SlotStep::probe}};
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        SlotJobOptions options = options_;
        int slot = 0;
        std::unique_ptr<FileLock> other;
        const std::string name = c.name;
        if (name == "slot 4") slot = 4;
        if (name == "work file is a folder") {
            options.workfile = path("work");
            fs::create_directory(options.workfile);
        }
        if (name == "locked") {
            other = std::make_unique<FileLock>(style);
            ASSERT_TRUE(other->acquire(FileLock::Mode::exclusive, 1));
        }
        if (name == "unreadable") {
            // A read that fails (not a file that holds something else) must not be taken for a foreign file.
            FileOps::failat(1, FileOps::readop, true);
        }
        SlotJobResult result;
        EXPECT_FALSE(clearslot(style, slot, options, result));
        FileOps::disarm();
        EXPECT_EQ(result.failedstep, c.step);
        EXPECT_GT(result.messages.count(), 0);
        other.reset();
        fs::remove_all(path("work"));
        EXPECT_EQ(readfile(style), demo());
        EXPECT_EQ(folder(), before);
    }
}

TEST_F(ClearSlot, AStyleFileThatIsNoRegularFileIsLeftAlone) {
    const std::string fifo = path("pipe.sty");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    SlotJobResult result;
    EXPECT_FALSE(clearslot(fifo, 0, options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::notregular);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

// Every file operation of a run is made to fail in turn: the style file then holds its old bytes and
// the backup is never worse than the file it stands for.
TEST_F(ClearSlot, AFailureAtAnyOperationLeavesTheStyleFileAsItWas) {
    const std::string style = path("pop.sty");
    int failures = 0;
    for (int64_t n = 1;; ++n) {
        writefile(style, demo());
        fs::remove(path("pop.bak"));
        SlotJobResult result;
        FileOps::failat(n, FileOps::allops);
        const bool ok = clearslot(style, 0, options_, result);
        const bool fired = FileOps::fired();
        FileOps::disarm();
        if (!fired) {
            EXPECT_TRUE(ok);
            break;
        }
        SCOPED_TRACE("operation " + std::to_string(n));
        if (ok) {
            EXPECT_TRUE(slotempty(style, 0));
        } else {
            ++failures;
            EXPECT_EQ(readfile(style), demo());
            EXPECT_NE(result.failedstep, SlotStep::none) << "the step that failed is named";
        }
        if (fs::exists(path("pop.bak"))) {
            EXPECT_EQ(readfile(path("pop.bak")), demo());
        }
    }
    EXPECT_GT(failures, 5);
}

}  // namespace
