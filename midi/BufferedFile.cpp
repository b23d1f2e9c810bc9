#include "midi/BufferedFile.h"

#include "base/ChangeSet.h"
#include "base/FileOps.h"
#include "base/ReplacementFile.h"
#include "text/Texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

constexpr int64_t maxfileoffset = std::numeric_limits<int32_t>::max();

int32_t measurestream(std::FILE* stream) {
    if (FileOps::seek(stream, 0, SEEK_END) != 0) {
        return 0;
    }
    long size = FileOps::tell(stream);
    // A file that cannot be put back to its start reads as empty rather than from the wrong place.
    if (FileOps::seek(stream, 0, SEEK_SET) != 0 || size <= 0) {
        return 0;
    }
    return int32_t(std::min<int64_t>(size, maxfileoffset));
}

}  // namespace

BufferedFile::BufferedFile(const char* path, std::FILE* stream, int mode) {
    BufferedFile::open(path, stream, mode);
}

BufferedFile::~BufferedFile() {
    BufferedFile::close();
}

bool BufferedFile::open(const char* path, std::FILE* stream, int mode) {
    BufferedFile::close();
    writemode_ = mode == writemode;
    this->path = path != nullptr ? path : "";
    length = 0;
    windowoffset = 0;
    windowlength = 0;
    writefailed = false;
    discarded = false;
    refused_.clear();
    backedup_ = unchanged_ = false;

    if (stream != nullptr) {
        stream_ = stream;
        ownsstream = false;
    } else if (path != nullptr) {
        if (writemode_) {
            replacement = std::make_unique<ReplacementFile>(this->path);
            stream_ = replacement->file();
            refused_ = replacement->refused();
            // The file is handed over in one piece (see hold()): the C library's buffer would only
            // copy it and split it into two writes.
            if (stream_ != nullptr) {
                std::setvbuf(stream_, nullptr, _IONBF, 0);
            }
        } else {
            stream_ = FileOps::open(path, "rb");
            // The file is read in one piece (or by window, seeking each time): the C library's own
            // buffer would only read it twice over, and read ahead at every seek.
            if (stream_ != nullptr) {
                std::setvbuf(stream_, nullptr, _IONBF, 0);
            }
        }
        ownsstream = stream_ != nullptr;
    }

    if (stream_ != nullptr && !writemode_) {
        length = measurestream(stream_);
        if (mode == readwhole && length > 0 && length <= maxwholefile) {
            ownedbuffer.reset(new (std::nothrow) uint8_t[size_t(length)]);
            if (ownedbuffer) {
                buffer = ownedbuffer.get();
                buffersize_ = length;
                ownsbuffer = true;
                // A short read leaves the window empty; window() then tries again by offset.
                if (FileOps::read(buffer, size_t(length), stream_) == size_t(length)) {
                    windowlength = length;
                }
            }
        }
    }
    if (stream_ != nullptr && buffer == nullptr) {
        ownedbuffer.reset(new (std::nothrow) uint8_t[windowsize]);
        if (ownedbuffer) {
            buffer = ownedbuffer.get();
            buffersize_ = windowsize;
            ownsbuffer = true;
        }
    }
    if (buffer == nullptr) {
        buffer = smallbuffer;
        buffersize_ = smallbuffersize;
        ownsbuffer = false;
    }
    hidewindow();
    if (windowlength > 0) {
        showwindow(buffer, 0, 0, windowlength);
    }
    writeend = -1;
    held = 0;
    // A file we created is empty and its stream stands at its start; so does a file we opened and
    // measured for reading by window, until its first refill reads it.
    streamat = ownsstream && (writemode_ || (mode == readmode && length > 0)) ? 0 : -1;
    return stream_ != nullptr;
}

const uint8_t* BufferedFile::wholefile() const {
    if (writemode_ || stream_ == nullptr || length <= 0 || length > maxwholefile) return nullptr;
    if (cache) return cache.get();
    const bool holdsall = buffer != nullptr && buffersize_ == length && windowoffset == 0 && windowlength == length;
    return holdsall ? buffer : nullptr;
}

bool BufferedFile::openfrom(const char* path, const BufferedFile& from) {
    const uint8_t* bytes = from.wholefile();
    if (bytes == nullptr) return open(path, from.stream_, readwhole);
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size_t(from.length)]);
    if (!copy) return open(path, from.stream_, readwhole);
    std::memcpy(copy.get(), bytes, size_t(from.length));
    // Everything reset as for a file without stream, then the state open() leaves after reading it whole.
    open(nullptr, nullptr, readwhole);
    this->path = path != nullptr ? path : "";
    stream_ = from.stream_;
    ownsstream = false;
    length = from.length;
    ownedbuffer = std::move(copy);
    buffer = ownedbuffer.get();
    buffersize_ = length;
    ownsbuffer = true;
    windowoffset = 0;
    windowlength = length;
    hidewindow();
    showwindow(buffer, 0, 0, windowlength);
    return true;
}

bool BufferedFile::openmemory(const char* name, std::vector<uint8_t>& target) {
    open(nullptr, nullptr, writemode);
    path = name != nullptr ? name : "";
    target.clear();
    ownedbuffer.reset(new (std::nothrow) uint8_t[windowsize]);
    if (!ownedbuffer) {
        return false;
    }
    buffer = ownedbuffer.get();
    buffersize_ = windowsize;
    ownsbuffer = true;
    hidewindow();
    memory_ = &target;
    return true;
}

bool BufferedFile::close() {
    bool hadstream = stream_ != nullptr;
    bool committed = true;
    if (memory_ != nullptr) {
        // Held whole from offset 0 (see refill()): the bytes go over in one piece, or not at all.
        const bool complete = !writefailed && !discarded && windowoffset == 0 && windowlength == length;
        if (complete) {
            memory_->assign(buffer, buffer + windowlength);
        } else {
            committed = false;
        }
        memory_ = nullptr;
        hadstream = true;
    } else if (writemode_ && hadstream) {
        // A file held whole in memory and not written yet: a target that already holds these bytes
        // is left alone (the earlier extraction's file), and the temporary file goes unwritten.
        bool kept = false;
        if (replacement && !writefailed && !discarded && !backup_.empty() && windowoffset == 0 &&
            windowlength == length && streamat == 0) {
            replacement->keepbackup(backup_);
            kept = replacement->keepifsame(buffer, size_t(windowlength));
        }
        if (kept) {
            windowlength = 0;  // nothing to write and nothing to put in place
            backedup_ = false;
            unchanged_ = true;
        } else if (replacement) {
            flush();
            // The replacement flushes and closes the file; buffered bytes may fail only then (a full
            // disk shows up here), and the file is put in place only when nothing failed.
            committed = commit();
        } else {
            flush();
            bool closefailed = FileOps::flush(stream_) != 0 || FileOps::error(stream_);
            if (closefailed && !writefailed) {
                writefailed = true;
                error(Texts::text("midi.diskfull").c_str());
            }
        }
    } else if (hadstream && ownsstream) {
        FileOps::close(stream_);
    }
    replacement.reset();
    stream_ = nullptr;
    ownsstream = false;

    ownedbuffer.reset();
    cache.reset();
    cachedview = nullptr;
    buffer = nullptr;
    buffersize_ = 0;
    ownsbuffer = false;
    windowoffset = 0;
    windowlength = 0;
    hidewindow();
    writeend = -1;
    held = 0;
    streamat = -1;
    if (!writemode_) {
        return true;
    }
    return hadstream && committed && !writefailed && !discarded;
}

bool BufferedFile::commit() {
    if (writefailed || discarded) {
        replacement->abandon();
        return false;
    }
    bool closeerror = false;
    if (!backup_.empty()) replacement->keepbackup(backup_);
    if (change_ != nullptr) {
        // Written out now, put in place with the rest of its change.
        if (replacement->finish()) {
            change_->replace(std::move(replacement));
            return true;
        }
        writefailed = true;
        error(Texts::text("midi.diskfull").c_str());
        return false;
    }
    if (replacement->commit(closeerror)) {
        backedup_ = replacement->backedup();
        unchanged_ = replacement->unchanged();
        return true;
    }
    writefailed = true;
    if (closeerror) {
        error(Texts::text("midi.diskfull").c_str());
    } else {
        error(Texts::format("midi.notplaced", {path}).c_str());
    }
    return false;
}

void BufferedFile::discard() {
    if (writemode_) {
        windowlength = 0;  // nothing more to write
        discarded = true;
    }
    close();
}

void BufferedFile::error(const char* message) {
    std::fprintf(stderr, "error: %s\n", message);
}

void BufferedFile::warning(const char* message) {
    std::fprintf(stderr, "warning: %s\n", message);
}

void BufferedFile::hidewindow() {
    windowdata = buffer;
    readend = -1;
}

uint8_t* BufferedFile::refill(int64_t offset, int32_t count) {
    if (offset < 0 || buffer == nullptr || count < 0 || count > buffersize_) {
        return nullptr;
    }
    if (!writemode_) {
        if (offset + count > length) {
            return nullptr;
        }
        if (offset >= windowoffset && offset + count <= int64_t(windowoffset) + windowlength) {
            return windowdata + (offset - windowoffset);
        }
        if (stream_ == nullptr) {
            return nullptr;
        }
        int32_t fill = available(offset);
        windowlength = 0;
        hidewindow();
        // The 1024-byte window of readmode is a view of the file read once: a refill costs no seek
        // and no read. Without memory for that, each refill reads its window by offset.
        if (buffersize_ == windowsize && length <= maxwholefile) {
            if (!cache) {
                cache.reset(new (std::nothrow) uint8_t[size_t(length)]);
                // No seek where our own stream still stands at the start.
                const bool placed = streamat == 0;
                streamat = -1;
                if (cache && !placed && FileOps::seek(stream_, 0, SEEK_SET) != 0) {
                    cache.reset();
                    return nullptr;
                }
                if (cache && FileOps::read(cache.get(), size_t(length), stream_) != size_t(length)) {
                    cache.reset();
                    windowoffset = int32_t(offset);
                    return nullptr;
                }
            }
            if (cache) {
                cachedview = cache.get();
                windowoffset = int32_t(offset);
                windowlength = fill;
                return showwindow(cache.get(), 0, offset, fill);
            }
        }
        streamat = -1;
        if (FileOps::seek(stream_, long(offset), SEEK_SET) != 0) {
            return nullptr;
        }
        windowoffset = int32_t(offset);
        if (FileOps::read(buffer, size_t(fill), stream_) != size_t(fill)) {
            return nullptr;
        }
        windowlength = fill;
        return showwindow(buffer, offset, offset, fill);
    }

    if (offset > length) {
        return nullptr;  // no holes in a written file
    }
    if (offset + count > maxfileoffset) {
        if (!writefailed) {
            writefailed = true;
            error(Texts::text("midi.toolarge").c_str());
        }
        return nullptr;
    }
    bool contiguous = windowlength > 0 && offset >= windowoffset && offset <= int64_t(windowoffset) + windowlength;
    // The whole file written so far is in the window: it grows rather than going to the file piecewise.
    bool whole = contiguous && windowoffset == 0 && windowlength == length;
    if (contiguous && offset + count <= writeroom()) {
        windowlength = std::max<int32_t>(windowlength, int32_t(offset + count - windowoffset));
    } else if (whole && hold(offset + count)) {
        windowlength = std::max<int32_t>(windowlength, int32_t(offset + count));
    } else if (memory_ != nullptr && windowlength > 0) {
        // Memory has no place to flush to: what does not fit the held file fails.
        if (!writefailed) {
            writefailed = true;
            error(Texts::text("midi.toolarge").c_str());
        }
        return nullptr;
    } else {
        flush();
        windowoffset = int32_t(offset);
        windowlength = count;
    }
    writeend = writeroom();
    length = std::max<int32_t>(length, int32_t(offset + count));
    return buffer + (offset - windowoffset);
}

int64_t BufferedFile::writeroom() const {
    // The grown buffer serves a window at offset 0 only: a window elsewhere has the window size.
    if (windowoffset == 0 && held > 0) {
        return held;
    }
    return std::min<int64_t>(int64_t(windowoffset) + buffersize_, maxfileoffset);
}

bool BufferedFile::hold(int64_t size) {
    // Only a file of our own: a borrowed stream is written window by window as before, so that a
    // failure of its writes shows while writing.
    if (size > maxheldfile || (!(replacement && stream_ != nullptr) && memory_ == nullptr) || !ownsbuffer) {
        return false;
    }
    int64_t capacity = std::max<int64_t>(held, buffersize_);
    while (capacity < size) {
        capacity *= 2;
    }
    capacity = std::min<int64_t>(capacity, maxheldfile);
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[size_t(capacity)]);
    if (!grown) {
        return false;
    }
    std::copy(buffer, buffer + windowlength, grown.get());
    ownedbuffer = std::move(grown);
    buffer = ownedbuffer.get();
    held = capacity;
    return true;
}

bool BufferedFile::flush() {
    if (!writemode_) {
        return true;
    }
    if (windowlength > 0 && stream_ != nullptr) {
        // Our own stream already stands where the window goes when the windows follow each other;
        // a seek would only make the run time write out its buffer early.
        bool placed = ownsstream && streamat == windowoffset;
        if ((!placed && FileOps::seek(stream_, long(windowoffset), SEEK_SET) != 0) ||
            FileOps::write(buffer, size_t(windowlength), stream_) != size_t(windowlength)) {
            streamat = -1;
            writefailed = true;
            error(Texts::text("midi.diskfull").c_str());
            return false;
        }
        streamat = int64_t(windowoffset) + windowlength;
    }
    windowlength = 0;
    return stream_ != nullptr;
}
