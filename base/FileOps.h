#pragma once
// The one door through which the programs' code opens, reads, writes, flushes, seeks, measures,
// closes, renames, removes and syncs files. Each call does what the C library call of the same role does.
//
// Tests can make one chosen operation fail (failat), to prove that every failure is noticed and
// loses nothing. Nothing in the shipped programs arms it; unarmed, each call costs one counter step
// and one test of a flag, under a lock: jobs on several threads may use it at once (one armed failure
// then hits whichever of them comes to that operation).

#include <cstdint>
#include <cstdio>
#include <string>

class FileOps {
public:
    // Kinds of operation, combined as a bit set in failat().
    static constexpr unsigned openop = 1u << 0;
    static constexpr unsigned readop = 1u << 1;
    static constexpr unsigned writeop = 1u << 2;
    static constexpr unsigned flushop = 1u << 3;
    static constexpr unsigned seekop = 1u << 4;
    static constexpr unsigned tellop = 1u << 5;
    static constexpr unsigned closeop = 1u << 6;
    static constexpr unsigned renameop = 1u << 7;
    static constexpr unsigned removeop = 1u << 8;
    static constexpr unsigned syncop = 1u << 9;
    static constexpr unsigned allops = (1u << 10) - 1;

    static std::FILE* open(const char* path, const char* mode);
    // A stream reading `size` bytes of memory (which must stay until it is closed), as a file of
    // those bytes reads; `name` is only for the record of a failure. Null for no bytes.
    static std::FILE* openmemory(const void* data, size_t size, const char* name);
    // Like fread/fwrite with an element size of 1: the number of bytes moved.
    static size_t read(void* buffer, size_t count, std::FILE* stream);
    static size_t write(const void* buffer, size_t count, std::FILE* stream);
    // 0 on success, like fflush, fseek and fclose.
    static int flush(std::FILE* stream);
    static int seek(std::FILE* stream, long offset, int origin);
    // The position, or -1.
    static long tell(std::FILE* stream);
    // Always releases the stream; a failure only says that buffered bytes may be lost.
    static int close(std::FILE* stream);
    static int rename(const char* from, const char* to);
    static int remove(const char* path);
    // Flushes the stream and asks the system to put its bytes on the disk (fsync); 0 on success.
    static int sync(std::FILE* stream);
    // Puts the folder's entries (a rename or a new name in it) on the disk; 0 on success.
    static int syncfolder(const char* folder);
    // Like ferror/clearerr, and also true after a read, write or flush of this stream was made to fail.
    static bool error(std::FILE* stream);
    static void clearerror(std::FILE* stream);

    // Test control. Counting starts at the call: the n-th following operation of one of the given
    // kinds (n counted from 1) fails; with persist, every later one of those kinds fails as well, as on
    // a disk that has gone bad. A failed open creates nothing; a failed write writes nothing; a failed
    // rename or remove leaves the names as they were.
    static void failat(int64_t n, unsigned kinds, bool persist = false);
    // Back to normal operation; the counter keeps running.
    static void disarm();
    // Operations of the armed kinds seen since failat() (all kinds when never armed).
    static int64_t operations();
    // True once the armed failure has happened.
    static bool fired();
    // The file of the first failed operation (the opened, renamed or removed name, or the name the
    // stream was opened under); empty when unknown.
    static std::string firedpath();
};
