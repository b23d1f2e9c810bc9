/*
 * Exercises the window that BufferedFile puts over a file: a caller asks for a byte range by
 * offset and gets a pointer into a buffer, or null when the range is refused. The reading tests
 * write a known pattern to a scratch file and compare what the windows show against it, in
 * refilling and in whole-file mode. The writing tests store bytes through the window and check the
 * target's contents after close(), which is when the file appears under its name. A recording
 * subclass collects errors and warnings, so that silence can be checked too.
 */
#include "HexSmf.h"

#include "base/FileOps.h"
#include "midi/BufferedFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class RecordingFile : public BufferedFile {
public:
    using BufferedFile::BufferedFile;
    std::vector<std::string> messages;
    void error(const char* message) override { messages.push_back(std::string("error: ") + message); }
    void warning(const char* message) override { messages.push_back(std::string("warning: ") + message); }
    // Closes here because error and warning still reach the overrides above while this destructor
    // runs. Once the base destructor runs, messages is gone and virtual calls no longer arrive in
    // this class.
    ~RecordingFile() override { close(); }
};

// The i / 256 term keeps the bytes from repeating every 256: byte 0 is 0, byte 256 is 1792 + 1,
// stored as 1. Without it a window misplaced by a whole 1024-byte buffer would show the same bytes
// as the right one; with it they differ by 4.
Bytes pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = uint8_t(i * 7 + i / 256);
    }
    return bytes;
}

// A refused window counts as a mismatch, and the null test comes first so that memcmp is not
// handed a null pointer. The caller keeps offset + count within file.
bool sameas(const uint8_t* window, const Bytes& file, size_t offset, size_t count) {
    return window != nullptr && std::memcmp(window, file.data() + offset, count) == 0;
}

// One reader serves all the steps, so each request meets the window the previous one left;
// reordering them changes which ones need a refill.
TEST(BufferedFile, ReadModeWindowRefillsByOffset) {
    Bytes file = pattern(3000);
    std::string path = scratchpath();
    writefile(path, file);
    RecordingFile reader(path.c_str(), nullptr, BufferedFile::readmode);
    ASSERT_NE(reader.stream(), nullptr);
    EXPECT_EQ(reader.midilength(), 3000);
    EXPECT_EQ(reader.buffersize(), 1024);

    EXPECT_TRUE(sameas(reader.window(0, 10), file, 0, 10));
    EXPECT_EQ(reader.windowoffset, 0);
    EXPECT_EQ(reader.windowlength, 1024);
    // Inside the window: no refill.
    EXPECT_TRUE(sameas(reader.window(1000, 24), file, 1000, 24));
    // The request ended at 1000 + 24 = 1024, exactly where the first window ends, so it must not
    // move.
    EXPECT_EQ(reader.windowoffset, 0);
    // Across the border: the window starts again at the requested offset.
    EXPECT_TRUE(sameas(reader.window(1020, 10), file, 1020, 10));
    // Bytes 1020 to 1029 reach past 1024, so the window now covers 1020 to 2043.
    EXPECT_EQ(reader.windowoffset, 1020);
    EXPECT_EQ(reader.windowlength, 1024);
    // Near the end the window holds only what is left.
    EXPECT_TRUE(sameas(reader.window(2500, 500), file, 2500, 500));
    EXPECT_EQ(reader.windowlength, 500);
    // Backwards works as well.
    EXPECT_TRUE(sameas(reader.window(5, 1024), file, 5, 1024));

    EXPECT_EQ(reader.window(2995, 10), nullptr);  // past the end
    EXPECT_EQ(reader.window(-1, 1), nullptr);
    EXPECT_EQ(reader.window(0, 1025), nullptr);  // larger than the buffer
    EXPECT_NE(reader.window(3000, 0), nullptr);  // nothing at the very end is fine
    // Refused requests are answered by null alone, without a report.
    EXPECT_TRUE(reader.messages.empty());
}

// The count is what one window request could get at that offset. In refilling mode it is the
// smaller of 1024 and what is left, so 2500 of 3000 gives 500; in whole-file mode it is all that
// is left. Offsets before the start or at or past the end give 0.
TEST(BufferedFile, Available) {
    Bytes file = pattern(3000);
    std::string path = scratchpath();
    writefile(path, file);
    struct Case {
        int mode;
        int64_t offset;
        int32_t expected;
    };
    const Case cases[] = {
        {BufferedFile::readmode, -1, 0},    {BufferedFile::readmode, 0, 1024},  {BufferedFile::readmode, 2500, 500},
        {BufferedFile::readmode, 3000, 0},  {BufferedFile::readmode, 5000, 0},  {BufferedFile::readwhole, 0, 3000},
        {BufferedFile::readwhole, 2999, 1}, {BufferedFile::readwhole, 3000, 0}, {BufferedFile::readwhole, -7, 0},
    };
    for (const Case& c : cases) {
        RecordingFile reader(path.c_str(), nullptr, c.mode);
        EXPECT_EQ(reader.available(c.offset), c.expected) << c.mode << " " << c.offset;
    }
}

TEST(BufferedFile, ReadWholeHoldsTheFile) {
    Bytes file = pattern(3000);
    std::string path = scratchpath();
    writefile(path, file);
    RecordingFile reader(path.c_str(), nullptr, BufferedFile::readwhole);
    EXPECT_EQ(reader.buffersize(), 3000);
    EXPECT_TRUE(sameas(reader.window(0, 3000), file, 0, 3000));
    EXPECT_TRUE(sameas(reader.window(1020, 10), file, 1020, 10));
    // The same 1020 to 1029 request that moves the window in refilling mode leaves it at 0 here.
    EXPECT_EQ(reader.windowoffset, 0);
    EXPECT_EQ(reader.window(2999, 2), nullptr);

    std::string empty = scratchpath(".empty");
    writefile(empty, {});
    RecordingFile nothing(empty.c_str(), nullptr, BufferedFile::readwhole);
    EXPECT_NE(nothing.stream(), nullptr);
    EXPECT_EQ(nothing.midilength(), 0);
    // An empty file still gets a buffer of the usual size, not one of zero bytes.
    EXPECT_EQ(nothing.buffersize(), 1024);
    EXPECT_EQ(nothing.window(0, 1), nullptr);
}

TEST(BufferedFile, NoFileUsesTheSmallBuffer) {
    RecordingFile missing((scratchpath() + ".absent").c_str(), nullptr, BufferedFile::readmode);
    EXPECT_EQ(missing.stream(), nullptr);
    EXPECT_EQ(missing.buffersize(), BufferedFile::smallbuffersize);
    EXPECT_EQ(missing.midilength(), 0);
    EXPECT_EQ(missing.window(0, 1), nullptr);
    EXPECT_TRUE(missing.close());
    EXPECT_TRUE(missing.close());  // twice is fine

    RecordingFile none(nullptr, nullptr, BufferedFile::readmode);
    // Asks for whole-file mode, yet with neither path nor stream there is no length to size a
    // buffer by, so the small one stays.
    EXPECT_FALSE(none.open(nullptr, nullptr, BufferedFile::readwhole));
    EXPECT_EQ(none.buffersize(), BufferedFile::smallbuffersize);
}

TEST(BufferedFile, BorrowedStreamIsNotClosed) {
    std::string path = scratchpath();
    writefile(path, pattern(100));
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    {
        // Given both a path and a stream, the reader uses the stream. The inner block makes its
        // destructor, and so close(), run before the stream is tried again.
        RecordingFile reader(path.c_str(), stream, BufferedFile::readmode);
        EXPECT_EQ(reader.stream(), stream);
        EXPECT_EQ(reader.midilength(), 100);
        EXPECT_NE(reader.window(50, 50), nullptr);
    }
    EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
    // The pattern's first byte is 0, whereas a failed read would give EOF.
    EXPECT_EQ(std::fgetc(stream), 0);
    EXPECT_EQ(std::fclose(stream), 0);
}

// A file opened by path is read from its start without a seek; a borrowed stream that its owner
// moved after the reader measured it is still read from the start.
TEST(BufferedFile, FirstRefillReadsFromTheStartOfTheFile) {
    const std::string path = scratchpath();
    const Bytes file = pattern(100);
    // These are 70, 77, 84 and 91. No two of the 100 bytes are equal, so reading from a wrong
    // position shows.
    const Bytes expected(file.begin() + 10, file.begin() + 14);
    writefile(path, file);
    RecordingFile own(path.c_str(), nullptr, BufferedFile::readmode);
    const uint8_t* first = own.window(10, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Bytes(first, first + 4), expected);

    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    {
        RecordingFile borrowed(path.c_str(), stream, BufferedFile::readmode);
        // The move comes after the constructor has measured the stream; a reader that trusted the
        // position it had left would fetch bytes from 60 onwards.
        ASSERT_EQ(std::fseek(stream, 60, SEEK_SET), 0);
        const uint8_t* bytes = borrowed.window(10, 4);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(Bytes(bytes, bytes + 4), expected);
    }
    EXPECT_EQ(std::fclose(stream), 0);
}

// Writes bytes at an offset through the window, the way the writer does.
bool put(BufferedFile& file, int64_t offset, const Bytes& bytes) {
    // Asking for the range is also what makes the file grow, as nothing else tells it that bytes
    // were stored. A piece can be 1024 bytes at most.
    uint8_t* target = file.window(offset, int32_t(bytes.size()));
    if (target == nullptr) {
        return false;
    }
    std::memcpy(target, bytes.data(), bytes.size());
    return true;
}

TEST(BufferedFile, WriteModeWindowAndPatches) {
    std::string path = scratchpath();
    // A file left by an earlier run would break the check that nothing exists under this name
    // before close().
    std::filesystem::remove(path);
    Bytes expected;
    {
        RecordingFile writer(path.c_str(), nullptr, BufferedFile::writemode);
        ASSERT_NE(writer.stream(), nullptr);
        EXPECT_EQ(writer.available(0), 1024);
        // 2500 bytes in pieces that cross the window border several times.
        Bytes data = pattern(2500);
        for (size_t offset = 0; offset < data.size(); offset += 100) {
            ASSERT_TRUE(
                put(writer, int64_t(offset), Bytes(data.begin() + long(offset), data.begin() + long(offset) + 100)));
        }
        EXPECT_EQ(writer.midilength(), 2500);
        // Patch early bytes, then continue at the end.
        ASSERT_TRUE(put(writer, 4, hex("AA BB CC DD")));
        // The patch at 4 must not have shortened the file: the end is still 2500, and this byte
        // makes it 2501.
        ASSERT_TRUE(put(writer, 2500, hex("EE")));
        EXPECT_EQ(writer.window(2502, 1), nullptr);  // no holes
        EXPECT_EQ(writer.available(2502), 0);
        EXPECT_EQ(writer.available(2501), 1024);
        EXPECT_EQ(writer.midilength(), 2501);
        // Nothing under the target name before the file is complete.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(writer.close());
        EXPECT_TRUE(writer.messages.empty());
        expected = data;
        expected[4] = 0xAA;
        expected[5] = 0xBB;
        expected[6] = 0xCC;
        expected[7] = 0xDD;
        expected.push_back(0xEE);
    }
    EXPECT_EQ(readfile(path), expected);
    // No temporary file is left beside it.
    int others = 0;
    // rfind with position 0 matches only at the start, so this counts names that begin with the
    // target's name and a dot. The target itself has no such dot and is not counted.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        others += entry.path().string().rfind(path + ".", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(others, 0);
}

// A file written by path stays in memory while it is one piece from offset 0, so that patches of
// earlier bytes cost no seek and the file is handed to the file layer in a single write.
TEST(BufferedFile, FileWrittenByPathGoesOutInOneWrite) {
    std::string path = scratchpath();
    std::filesystem::remove(path);
    Bytes data = pattern(5000);
    // Set before the writer exists, so opening the file is counted as well.
    FileOps::failat(0, FileOps::writeop | FileOps::seekop);  // counts writes and seeks, fails none
    {
        RecordingFile writer(path.c_str(), nullptr, BufferedFile::writemode);
        for (size_t offset = 0; offset < data.size(); offset += 250) {
            ASSERT_TRUE(
                put(writer, int64_t(offset), Bytes(data.begin() + long(offset), data.begin() + long(offset) + 250)));
        }
        // Patches far behind the end, as chunk lengths and the track count are.
        ASSERT_TRUE(put(writer, 10, hex("01 02")));
        ASSERT_TRUE(put(writer, 3004, hex("AA BB CC DD")));
        // One request is still limited to the window size.
        EXPECT_EQ(writer.available(100), 1024);
        EXPECT_EQ(writer.window(0, 1025), nullptr);
        // All 5000 bytes and both patches are still in memory, so the one write counted below
        // belongs to close().
        EXPECT_EQ(FileOps::operations(), 0);
        EXPECT_TRUE(writer.close());
        EXPECT_TRUE(writer.messages.empty());
    }
    EXPECT_EQ(FileOps::operations(), 1);
    // The setting belongs to no object and would outlast this test with its narrower choice of
    // operations.
    FileOps::failat(0, FileOps::allops);
    data[10] = 0x01;
    data[11] = 0x02;
    data[3004] = 0xAA;
    data[3005] = 0xBB;
    data[3006] = 0xCC;
    data[3007] = 0xDD;
    EXPECT_EQ(readfile(path), data);
}

TEST(BufferedFile, FailedWriteKeepsTheOldFile) {
    std::string path = scratchpath();
    writefile(path, hex("01 02 03"));
    {
        RecordingFile writer(path.c_str(), nullptr, BufferedFile::writemode);
        ASSERT_TRUE(put(writer, 0, hex("AA BB")));
        writer.writefailed = true;  // as after a failed flush
        EXPECT_FALSE(writer.close());
    }
    // Had the new file replaced the old one, this would read AA BB.
    EXPECT_EQ(readfile(path), hex("01 02 03"));
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        EXPECT_NE(entry.path().string().rfind(path + ".", 0), 0u) << entry.path();
    }
}

TEST(BufferedFile, FullDiskIsReported) {
    // On Linux this device opens normally but refuses written data with "no space left".
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    {
        RecordingFile writer(nullptr, full, BufferedFile::writemode);
        Bytes data = pattern(5000);
        for (size_t offset = 0; offset < data.size(); offset += 500) {
            // The result is left unchecked because a flush may already have failed, after which a
            // refused window is acceptable. 5000 bytes are more than the window holds, so data has
            // to go out before close().
            put(writer, int64_t(offset), Bytes(data.begin() + long(offset), data.begin() + long(offset) + 500));
        }
        EXPECT_FALSE(writer.close());
        ASSERT_FALSE(writer.messages.empty());
        EXPECT_EQ(writer.messages.front(), "error: write error (maybe disk full)");
        EXPECT_TRUE(writer.writefailed);
    }
    // The writer only borrowed the stream, so it is closed here, after the writer's destructor has
    // finished with it.
    std::fclose(full);
}

TEST(BufferedFile, UnwritablePathOpensNothing) {
    std::string path = scratchpath() + ".dir/none/file.mid";
    RecordingFile writer(path.c_str(), nullptr, BufferedFile::writemode);
    EXPECT_EQ(writer.stream(), nullptr);
    EXPECT_FALSE(writer.writeok());
    // Closing a writer that never opened reports failure, unlike a reader whose file is missing,
    // so a caller that checks only close() still notices.
    EXPECT_FALSE(writer.close());
    EXPECT_TRUE(writer.messages.empty());
}

}  // namespace
