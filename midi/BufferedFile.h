#pragma once
// Buffered access to one file through a single window buffer: every reader and writer of the MIDI
// layer derives from it, and every file byte passes through window(), which checks the bounds.
//
// Read modes hold either a 1024-byte window that is refilled by file offset (readmode) or the whole
// file (readwhole). In readmode the file's bytes are read into memory with the first refill, so a
// refill only moves the window; where it starts and how long it is stay as described. The write mode keeps a 1024-byte
// write-back window that only grows contiguously, so a patch of a few earlier bytes flushes the window and rewrites
// only those bytes. A file written by path is held instead while everything written is one piece from offset 0 still
// in the window: the window's memory grows (up to maxheldfile bytes), patches land in memory and the file is written
// once, with the same bytes. One request still asks for at most the window size either way.
//
// A file opened by path for writing is written under a temporary name beside it and renamed over the
// target only when close() finds every write succeeded; a failed write never leaves a half-written
// file under the target name. A stream handed in by the caller is borrowed and never closed.
//
// A file can also be written into memory (openmemory()): it is held whole as a file written by path is,
// and close() hands its bytes to the caller's buffer only when every write succeeded.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ChangeSet;
class ReplacementFile;

class BufferedFile {
public:
    // Open modes, the third argument of open().
    static constexpr int readmode = 0;   // read through a 1024-byte window
    static constexpr int readwhole = 1;  // read the whole file into one buffer
    static constexpr int writemode = 2;  // create and write through a 1024-byte write-back window

    // Size of the window of readmode and writemode.
    static constexpr int32_t windowsize = 1024;
    // Size of the built-in fallback buffer used when no stream is open or no buffer could be had.
    static constexpr int32_t smallbuffersize = 16;
    // Files larger than this are read through the window even in readwhole mode, so memory stays bounded.
    static constexpr int32_t maxwholefile = 64 * 1024 * 1024;
    // A file being written is held in memory, and written once, up to this size.
    static constexpr int32_t maxheldfile = 64 * 1024 * 1024;

    explicit BufferedFile(const char* path = nullptr, std::FILE* stream = nullptr, int mode = readmode);
    virtual ~BufferedFile();

    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    // Closes what is open, then opens path (or uses stream); true when a stream is available.
    virtual bool open(const char* path, std::FILE* stream, int mode);
    // Opens as open(path, from.stream(), readwhole) does, but with the bytes that from, a reader of
    // the same file, already holds of all of it (readmode after its first refill, or readwhole),
    // instead of measuring and reading the file again. Without such bytes it is that open().
    bool openfrom(const char* path, const BufferedFile& from);
    // Closes what is open, then opens for writing into memory: close() puts the bytes written into
    // `target` (which must outlive this object's use of it) when nothing failed, else leaves it empty.
    // `name` is only for messages.
    bool openmemory(const char* name, std::vector<uint8_t>& target);
    // Flushes, closes an owned stream (committing a file written by path), frees an owned buffer.
    // Safe to call twice. False when a write of this file failed.
    virtual bool close();
    // Abandons a file being written: closes it without putting it in place (the temporary file is
    // removed; a borrowed stream is left as it is). No message.
    void discard();
    // Defaults print "error: %s\n" / "warning: %s\n" to the standard error stream.
    virtual void error(const char* message);
    virtual void warning(const char* message);

    int32_t midilength() const { return length; }
    int32_t buffersize() const { return buffersize_; }
    // The open stream. A reader that opened its file by path reads it at its first refill from the
    // start where the measuring left it, without a seek: whoever reads such a stream must do so only
    // after that (as a tempo map on the same stream does).
    std::FILE* stream() const { return stream_; }
    // Bytes that may be requested from window() at offset: 0 for a negative offset; in write mode the
    // window size up to the end of what was written, else 0; in read modes what is left of the file
    // from offset, at most the window size.
    int32_t available(int64_t offset) const {
        if (offset < 0) {
            return 0;
        }
        if (writemode_) {
            return offset <= length ? buffersize_ : 0;
        }
        if (offset >= length) {
            return 0;
        }
        return int32_t(std::min<int64_t>(buffersize_, length - offset));
    }
    // Pointer to count bytes of the file at offset inside the window, or null.
    uint8_t* window(int64_t offset, int32_t count) {
        // Inside the current read window; anything else (writing, refills, faults) takes the long way.
        if (offset >= windowoffset && count >= 0 && offset + count <= readend) {
            return windowdata + (offset - windowoffset);
        }
        // Appending to or rewriting inside the write-back window without moving it.
        if (writemode_ && windowlength > 0 && count >= 0 && count <= buffersize_ && offset >= windowoffset &&
            offset <= int64_t(windowoffset) + windowlength && offset + count <= writeend) {
            windowlength = std::max<int32_t>(windowlength, int32_t(offset + count - windowoffset));
            length = std::max<int32_t>(length, int32_t(offset + count));
            return buffer + (offset - windowoffset);
        }
        if (uint8_t* moved = movecachedview(offset, count)) {
            return moved;
        }
        return refill(offset, count);
    }
    // A file written by path: why it could not be created ("write protected", "not a regular file (a
    // FIFO)", the system's reason), empty when it was.
    const std::string& refused() const { return refused_; }
    // A file written by path: before it replaces an existing file of other bytes, that file is renamed
    // to `backup`; an existing file with the same bytes is left alone (see base/ReplacementFile.h).
    void keepbackup(const std::string& backup) { backup_ = backup; }
    // A file written by path: close() writes it out and hands it to `change`, which puts it in place
    // together with the other files of that change, instead of putting it in place at once.
    void deferto(ChangeSet* change) { change_ = change; }
    // After close(): whether the earlier file was kept as backup, or left alone as it held these bytes.
    bool backedup() const { return backedup_; }
    bool unchanged() const { return unchanged_; }
    // The bytes of the current read window from offset on, without moving it: a pointer to them and
    // their count in left; null (left 0) when offset is not inside it. window() of up to left bytes
    // at offset would give the same pointer and change nothing.
    const uint8_t* readspan(int64_t offset, int32_t& left) const {
        if (offset >= windowoffset && offset < readend) {
            left = int32_t(readend - offset);
            return windowdata + (offset - windowoffset);
        }
        left = 0;
        return nullptr;
    }
    // The same as window(offset, 1) leaves the window: inside it nothing moves; over a file read into
    // memory the window moves to offset as window() moves it. Null (left 0) and nothing changed when
    // only a refill could give the byte.
    const uint8_t* viewspan(int64_t offset, int32_t& left) {
        if (const uint8_t* inside = readspan(offset, left)) {
            return inside;
        }
        const uint8_t* moved = movecachedview(offset, 1);
        left = moved != nullptr ? windowlength : 0;
        return moved;
    }
    // For writers: count bytes at offset when they extend the write-back window at its end without
    // moving it (as window() would give them), else null and nothing changes, so the caller takes the
    // long way through window() (which also serves rewrites inside the window).
    uint8_t* appendwindow(int64_t offset, int32_t count) {
        const int64_t end = int64_t(windowoffset) + windowlength;
        if (offset == end && windowlength > 0 && uint32_t(count) <= uint32_t(buffersize_) && end + count <= writeend) {
            windowlength += count;
            length = std::max<int32_t>(length, int32_t(end + count));
            return buffer + windowlength - count;
        }
        return nullptr;
    }
    // For writers: the file offset up to which appending at the end of the write-back window stays
    // inside its room (appendwindow() and window() serve such requests without moving it), or -1
    // when no window is being written.
    int64_t appendlimit() const { return writemode_ && windowlength > 0 ? writeend : -1; }
    // Writes the dirty window back (write mode only); false when the write failed.
    bool flush();
    // True while nothing written through this object has failed and a stream is open.
    bool writeok() const { return (stream_ != nullptr || memory_ != nullptr) && !writefailed; }

    std::string path;              // name given at open time, for messages
    std::FILE* stream_ = nullptr;  // the open file, or none
    bool ownsstream = false;       // opened by open(), closed by close()
    uint8_t* buffer = nullptr;     // the window buffer
    int32_t buffersize_ = 0;       // capacity of the window in bytes (write mode: buffer may hold more, see held)
    bool ownsbuffer = false;       // buffer was allocated by open()
    uint8_t smallbuffer[smallbuffersize] = {};
    int32_t windowoffset = 0;  // file offset of the first byte held in the window
    int32_t windowlength = 0;  // valid bytes in the window (write mode: written and not yet flushed)
    bool writemode_ = false;   // the file was created for writing
    int32_t length = 0;        // read modes: size at open; write mode: highest offset written
    bool writefailed = false;  // a write, flush or close of this file failed

private:
    bool commit();
    uint8_t* refill(int64_t offset, int32_t count);
    // Write mode: makes the buffer hold at least size bytes from offset 0, keeping what it holds; false
    // (nothing changed) beyond maxheldfile or without memory.
    bool hold(int64_t size);
    // Write mode: the end of the room the window at windowoffset has.
    int64_t writeroom() const;
    // Points the read window at [offset, offset + fill) of data (whose first byte is at file offset base).
    uint8_t* showwindow(uint8_t* data, int64_t base, int64_t offset, int32_t fill) {
        windowdata = data + (offset - base);
        readend = offset + fill;
        return windowdata;
    }
    // Readmode over the file read once: when count bytes at offset lie in the file, the window moves
    // there (only arithmetic, as in refill()) and points at them; else null and nothing changes.
    uint8_t* movecachedview(int64_t offset, int32_t count) {
        if (cachedview == nullptr || stream_ == nullptr || offset < 0 || count < 0 || count > buffersize_ ||
            offset + count > length) {
            return nullptr;
        }
        windowoffset = int32_t(offset);
        windowlength = int32_t(std::min<int64_t>(buffersize_, length - offset));
        return showwindow(cachedview, 0, offset, windowlength);
    }
    // The whole file as this reader holds it (length bytes), or null.
    const uint8_t* wholefile() const;
    // Drops the read window, so the next window() takes the long way.
    void hidewindow();

    // Read modes: first byte of the window and the end offset it covers; readend is -1 when no read
    // window is valid (always so in write mode).
    uint8_t* windowdata = nullptr;
    int64_t readend = -1;
    // Write mode: the end of the room the current write-back window has, or -1.
    int64_t writeend = -1;
    // Write mode: bytes the buffer holds when it grew beyond the window size to keep the whole file, else 0.
    int64_t held = 0;
    // Owned stream: its position when known, else -1. Write mode: after our own writes; readmode: 0
    // from the measuring at open time until the file is read.
    int64_t streamat = -1;
    // Readmode: the file's bytes once a refill has read them, or none.
    std::unique_ptr<uint8_t[]> cache;
    // The cache once the window is a view of it, or null.
    uint8_t* cachedview = nullptr;

    std::unique_ptr<uint8_t[]> ownedbuffer;
    // A file written by path: its stream, written beside the target and put in place by close().
    std::unique_ptr<ReplacementFile> replacement;
    // A file written into memory: where close() puts its bytes; null otherwise.
    std::vector<uint8_t>* memory_ = nullptr;
    std::string refused_;
    std::string backup_;
    ChangeSet* change_ = nullptr;
    bool backedup_ = false;
    bool unchanged_ = false;
    bool discarded = false;
};
