/*
 * Starts the thread inside a try block; `thread` must not be joinable on entry, since assigning
 * over it ends the program.
 */
#include "player/StartThread.h"

#include <system_error>

#include "text/Texts.h"

bool startthread(std::thread& thread, std::function<void()> body, const char* key, MessageList& messages) {
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error& error) {
        messages.add(Texts::format(key, {error.what()}));
        return false;
    }
    return true;
}
