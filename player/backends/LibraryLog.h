#pragma once
// The sound libraries (FluidSynth, the ALSA library) write their diagnostics to the standard error
// stream unless told otherwise. While a LibraryLog lives, what they report on its thread is kept in it
// instead, for the caller's message; what they report elsewhere (on their own threads, or while
// playing) is dropped. Nothing is ever printed.

#include <string>
#include <vector>

class LibraryLog {
public:
    LibraryLog();
    ~LibraryLog();
    LibraryLog(const LibraryLog&) = delete;
    LibraryLog& operator=(const LibraryLog&) = delete;

    // The errors and warnings logged so far, oldest first and each once, joined by "; "; `fallback`
    // when there are none.
    std::string summary(const std::string& fallback) const;

    // Called by the libraries' handlers.
    static void keep(const std::string& text);

private:
    std::vector<std::string> texts_;
    LibraryLog* outer_ = nullptr;
};
