// MIDI input ports of the ALSA sequencer and of JACK through RtMidi, listed and chosen by name as the
// output ports are (JACK's after their prefix); its exceptions become messages here.
#include <RtMidi.h>

#include "player/PortInput.h"
#include "player/PortOutput.h"
#include "player/backends/PortSystems.h"
#include "text/Texts.h"

namespace {

constexpr const char* portname = "velmora arranger in";
// In the order of PortTexts: no client first, then no list.
constexpr PortTexts inputtexts = {"player.msg.noinputs", "player.msg.inputlist"};

// RtMidi holds a plain pointer to this object as callback data, so it must stay at its address
// while the callback is set.
class RtMidiInputPort : public PortInput {
public:
    RtMidiInputPort(std::unique_ptr<RtMidiIn> in, std::unique_ptr<std::string> lasterror, std::string name,
                    MidiReceiver receiver)
        : in_(std::move(in)), lasterror_(std::move(lasterror)), name_(std::move(name)), receiver_(std::move(receiver)) {
    }
    // The callback is cancelled first, so that no message arrives for an object being destroyed.
    // Exceptions stop here because a destructor must not let them out.
    ~RtMidiInputPort() override {
        try {
            in_->cancelCallback();
            in_->closePort();
        } catch (const std::exception&) {
            // A port that has gone away: nothing left to close.
        }
    }

    // The callback is set before the port opens, so that the first messages already reach the
    // receiver instead of RtMidi's own queue.
    bool openport(unsigned index, MessageList& messages) {
        try {
            in_->setCallback(&RtMidiInputPort::arrived, this);
            // Clock and active sensing bytes would only wake the receiver; system exclusive is not needed.
            in_->ignoreTypes(true, true, true);
            in_->openPort(index, portname);
        } catch (const std::exception& error) {
            messages.add(Texts::format("player.msg.inputopen", {name_, error.what()}));
            return false;
        }
        // With an error callback set, RtMidi reports errors there instead of throwing, so openPort
        // may return normally although it failed.
        if (!lasterror_->empty() || !in_->isPortOpen()) {
            messages.add(Texts::format("player.msg.inputopen", {name_, *lasterror_}));
            return false;
        }
        return true;
    }

    const std::string& name() const override { return name_; }

private:
    // Runs on RtMidi's thread, and so does the receiver it calls.
    static void arrived(double, std::vector<unsigned char>* message, void* data) {
        if (message == nullptr || message->empty() || data == nullptr) return;
        static_cast<RtMidiInputPort*>(data)->receiver_(message->data(), message->size());
    }

    std::unique_ptr<RtMidiIn> in_;
    // The client's error callback writes into this string. Moving the pointer in leaves the string
    // itself where it was.
    std::unique_ptr<std::string> lasterror_;
    std::string name_;
    MidiReceiver receiver_;
};

}  // namespace

bool PortInput::listports(std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    std::vector<SystemPorts<RtMidiIn>> found;
    if (!allports(found, inputtexts, messages)) return false;
    names = allnames(found);
    return true;
}

// Lists the ports afresh and opens the chosen one on the very client that listed it; the other
// systems' clients go when this returns.
std::unique_ptr<PortInput> PortInput::open(const std::string& name, MidiReceiver receiver, MessageList& messages) {
    std::vector<SystemPorts<RtMidiIn>> found;
    if (!allports(found, inputtexts, messages)) return nullptr;
    const std::vector<std::string> names = allnames(found);
    const int chosen = PortOutput::choose(names, name, messages, PortOutput::Kind::input);
    if (chosen < 0) return nullptr;
    // `chosen` counts through all systems, while systemof() turns `index` into the number within
    // one: after 3 ALSA ports, 4 becomes JACK's 1.
    int index = chosen;
    SystemPorts<RtMidiIn>* ports = systemof(found, index);
    if (ports == nullptr) return nullptr;
    auto port = std::make_unique<RtMidiInputPort>(std::move(ports->client), std::move(ports->lasterror),
                                                  names[static_cast<size_t>(chosen)], std::move(receiver));
    if (!port->openport(static_cast<unsigned>(index), messages)) return nullptr;
    return port;
}
