#pragma once
// A MIDI input port of the ALSA sequencer: a keyboard's chords coming in. Ports are chosen by name as
// output ports are. Each message arrives complete, status byte first, on the library's own thread, at
// the receiver given to open(); the receiver must stay until the port is destroyed. A build without
// the MIDI port library still has this interface, and listing or opening says so.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageList.h"

using MidiReceiver = std::function<void(const uint8_t* bytes, size_t length)>;

class PortInput {
public:
    virtual ~PortInput() = default;
    static bool listports(std::vector<std::string>& names, MessageList& messages);
    static std::unique_ptr<PortInput> open(const std::string& name, MidiReceiver receiver, MessageList& messages);
    virtual const std::string& name() const = 0;
};
