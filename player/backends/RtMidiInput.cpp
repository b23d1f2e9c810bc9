// MIDI input ports of the ALSA sequencer, or of JACK for a name that begins with "jack:", through
// RtMidi; its exceptions become messages here, as for the output ports.
#include <RtMidi.h>

#include <algorithm>
#include <string_view>

#include "player/PortInput.h"
#include "player/PortOutput.h"
#include "player/backends/SequencerCheck.h"
#include "text/Texts.h"

namespace {

constexpr const char* clientname = "velmora";
constexpr const char* portname = "velmora arranger in";

void rtmidierror(RtMidiError::Type type, const std::string& text, void* data) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    if (data != nullptr) static_cast<std::string*>(data)->assign(text);
}

constexpr std::string_view jackprefix = "jack:";

std::unique_ptr<RtMidiIn> client(RtMidi::Api api, std::string& lasterror, MessageList& messages) {
    std::string reason;
    if (api == RtMidi::LINUX_ALSA && !sequencerthere(reason)) {
        messages.add(reason);
        return nullptr;
    }
    if (api == RtMidi::UNIX_JACK) {
        std::vector<RtMidi::Api> apis;
        RtMidi::getCompiledApi(apis);
        if (std::find(apis.begin(), apis.end(), api) == apis.end()) {
            messages.add(Texts::text("player.msg.jackinput"));
            return nullptr;
        }
    }
    try {
        auto in = std::make_unique<RtMidiIn>(api, clientname);
        in->setErrorCallback(rtmidierror, &lasterror);
        return in;
    } catch (const std::exception& error) {
        messages.add(Texts::format("player.msg.noinputs", {error.what()}));
    }
    return nullptr;
}

bool portnames(RtMidiIn& in, std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    try {
        const unsigned count = in.getPortCount();
        for (unsigned i = 0; i < count; ++i) names.push_back(in.getPortName(i));
    } catch (const std::exception& error) {
        messages.add(Texts::format("player.msg.inputlist", {error.what()}));
        return false;
    }
    return true;
}

class RtMidiInputPort : public PortInput {
public:
    RtMidiInputPort(std::unique_ptr<RtMidiIn> in, std::unique_ptr<std::string> lasterror, std::string name,
                    MidiReceiver receiver)
        : in_(std::move(in)), lasterror_(std::move(lasterror)), name_(std::move(name)), receiver_(std::move(receiver)) {
    }
    ~RtMidiInputPort() override {
        try {
            in_->cancelCallback();
            in_->closePort();
        } catch (const std::exception&) {
            // A port that has gone away: nothing left to close.
        }
    }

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
        if (!lasterror_->empty() || !in_->isPortOpen()) {
            messages.add(Texts::format("player.msg.inputopen", {name_, *lasterror_}));
            return false;
        }
        return true;
    }

    const std::string& name() const override { return name_; }

private:
    static void arrived(double, std::vector<unsigned char>* message, void* data) {
        if (message == nullptr || message->empty() || data == nullptr) return;
        static_cast<RtMidiInputPort*>(data)->receiver_(message->data(), message->size());
    }

    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<std::string> lasterror_;
    std::string name_;
    MidiReceiver receiver_;
};

}  // namespace

bool PortInput::listports(std::vector<std::string>& names, MessageList& messages) {
    std::string lasterror;
    std::unique_ptr<RtMidiIn> in = client(RtMidi::LINUX_ALSA, lasterror, messages);
    return in && portnames(*in, names, messages);
}

std::unique_ptr<PortInput> PortInput::open(const std::string& name, MidiReceiver receiver, MessageList& messages) {
    auto lasterror = std::make_unique<std::string>();
    const bool jack = name.compare(0, jackprefix.size(), jackprefix) == 0;
    std::unique_ptr<RtMidiIn> in = client(jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA, *lasterror, messages);
    if (!in) return nullptr;
    std::vector<std::string> names;
    if (!portnames(*in, names, messages)) return nullptr;
    const int index =
        PortOutput::choose(names, jack ? name.substr(jackprefix.size()) : name, messages, PortOutput::Kind::input);
    if (index < 0) return nullptr;
    auto port = std::make_unique<RtMidiInputPort>(std::move(in), std::move(lasterror),
                                                  names[static_cast<size_t>(index)], std::move(receiver));
    if (!port->openport(static_cast<unsigned>(index), messages)) return nullptr;
    return port;
}
