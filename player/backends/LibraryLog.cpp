#include "player/backends/LibraryLog.h"

#include <algorithm>
#include <mutex>

#ifdef VELMORA_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif
#ifdef VELMORA_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

// A message this long tells what went wrong; the rest is cut.
constexpr size_t maxtext = 300;
// Enough texts for one failure; a library that repeats itself is not listened to for ever.
constexpr size_t maxtexts = 8;

thread_local LibraryLog* current = nullptr;

#ifdef VELMORA_HAVE_FLUIDSYNTH
void fluidlog(int level, const char* message, void*) {
    if (level <= FLUID_WARN && message != nullptr) LibraryLog::keep(message);
}
#endif

#ifdef VELMORA_HAVE_ALSA
// The ALSA library's own lines ("ALSA lib conf.c ...") say where in its sources it failed; the caller's
// message says what failed, so they are only kept silent.
void alsalog(const char*, int, const char*, int, const char*, ...) {}
#endif

void installhandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef VELMORA_HAVE_FLUIDSYNTH
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, fluidlog, nullptr);
#endif
#ifdef VELMORA_HAVE_ALSA
        snd_lib_error_set_handler(alsalog);
#endif
    });
}

}  // namespace

LibraryLog::LibraryLog() : outer_(current) {
    installhandlers();
    current = this;
}

LibraryLog::~LibraryLog() {
    current = outer_;
}

void LibraryLog::keep(const std::string& text) {
    LibraryLog* log = current;
    if (log == nullptr || log->texts_.size() >= maxtexts) return;
    std::string kept = text.substr(0, maxtext);
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == ' ')) kept.pop_back();
    if (kept.empty() || std::find(log->texts_.begin(), log->texts_.end(), kept) != log->texts_.end()) return;
    log->texts_.push_back(kept);
}

std::string LibraryLog::summary(const std::string& fallback) const {
    if (texts_.empty()) return fallback;
    std::string joined;
    for (const std::string& text : texts_) {
        if (!joined.empty()) joined += "; ";
        joined += text;
    }
    return joined;
}
