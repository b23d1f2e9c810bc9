#pragma once
// The one way the players start their thread: the thread library tells a failed start only by throwing,
// and that becomes a message here instead.

#include <functional>
#include <thread>

#include "base/MessageList.h"

// Starts `thread` running `body`; false, with the keyed text `key` holding the library's reason, when the
// thread could not be started.
bool startthread(std::thread& thread, std::function<void()> body, const char* key, MessageList& messages);
