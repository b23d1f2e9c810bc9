// MIDI output ports of the ALSA sequencer through RtMidi.
//
// RtMidi reports failures by throwing and, before it does, writes them to the standard error stream.
// So the sequencer is opened once here first, which tells without RtMidi whether there is one; and every
// call into RtMidi is wrapped, its exceptions turned into messages at this border.
#include <RtMidi.h>
#include <alsa/asoundlib.h>

#include "player/PortOutput.h"
#include "player/backends/LibraryLog.h"
#include "text/Texts.h"

namespace {

constexpr const char* clientname = "velmora";
constexpr const char* portname = "velmora player";

// False, with the reason, when there is no ALSA sequencer to talk to.
bool sequencerthere(std::string& reason) {
    LibraryLog log;
    snd_seq_t* sequencer = nullptr;
    const int result = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, 0);
    if (result < 0) {
        reason = Texts::format("player.nosequencer", {std::string(snd_strerror(result))});
        return false;
    }
    snd_seq_close(sequencer);
    return true;
}

// Errors of RtMidi once it exists: kept for the caller's message instead of printed or thrown. Its
// warnings change nothing of the result and are dropped.
void rtmidierror(RtMidiError::Type type, const std::string& text, void* data) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    if (data != nullptr) static_cast<std::string*>(data)->assign(text);
}

class RtMidiPort : public PortOutput {
public:
    // The output object of a new sequencer client; null with a message.
    static std::unique_ptr<RtMidiOut> client(std::string& lasterror, MessageList& messages) {
        std::string reason;
        if (!sequencerthere(reason)) {
            messages.add(reason);
            return nullptr;
        }
        try {
            auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, clientname);
            out->setErrorCallback(rtmidierror, &lasterror);
            return out;
        } catch (const RtMidiError& error) {
            messages.add("no MIDI output ports: " + error.getMessage());
        } catch (const std::exception& error) {
            messages.add(std::string("no MIDI output ports: ") + error.what());
        }
        return nullptr;
    }

    static bool names(RtMidiOut& out, std::vector<std::string>& names, std::string& lasterror, MessageList& messages) {
        names.clear();
        try {
            const unsigned count = out.getPortCount();
            for (unsigned i = 0; i < count; ++i) names.push_back(out.getPortName(i));
        } catch (const std::exception& error) {
            messages.add(std::string("the MIDI output ports cannot be listed: ") + error.what());
            return false;
        }
        if (!lasterror.empty()) {
            messages.add("the MIDI output ports cannot be listed: " + lasterror);
            return false;
        }
        return true;
    }

    RtMidiPort(std::unique_ptr<RtMidiOut> out, std::unique_ptr<std::string> lasterror, std::string name)
        : out_(std::move(out)), lasterror_(std::move(lasterror)), name_(std::move(name)) {
        out_->setErrorCallback(rtmidierror, lasterror_.get());
    }
    ~RtMidiPort() override {
        try {
            out_->closePort();
        } catch (const std::exception&) {
            // Closing a port that has gone away: nothing left to do.
        }
    }

    bool openport(unsigned index, MessageList& messages) {
        lasterror_->clear();
        try {
            out_->openPort(index, portname);
        } catch (const std::exception& error) {
            messages.add("MIDI output port " + name_ + " cannot be opened: " + error.what());
            return false;
        }
        if (!lasterror_->empty() || !out_->isPortOpen()) {
            messages.add("MIDI output port " + name_ + " cannot be opened: " + *lasterror_);
            return false;
        }
        return true;
    }

    void send(const uint8_t* bytes, size_t length) override {
        if (length == 0) return;
        try {
            out_->sendMessage(bytes, length);
        } catch (const std::exception&) {
            // A port that went away while playing (the keyboard unplugged) drops the rest.
        }
    }

    const std::string& name() const override { return name_; }

private:
    std::unique_ptr<RtMidiOut> out_;
    std::unique_ptr<std::string> lasterror_;  // where the error callback writes; outlives every call
    std::string name_;
};

}  // namespace

bool PortOutput::listports(std::vector<std::string>& names, MessageList& messages) {
    std::string lasterror;
    std::unique_ptr<RtMidiOut> out = RtMidiPort::client(lasterror, messages);
    if (!out) return false;
    return RtMidiPort::names(*out, names, lasterror, messages);
}

std::unique_ptr<PortOutput> PortOutput::open(const std::string& name, MessageList& messages) {
    auto lasterror = std::make_unique<std::string>();
    std::unique_ptr<RtMidiOut> out = RtMidiPort::client(*lasterror, messages);
    if (!out) return nullptr;
    std::vector<std::string> names;
    if (!RtMidiPort::names(*out, names, *lasterror, messages)) return nullptr;
    const int index = choose(names, name, messages);
    if (index < 0) return nullptr;
    auto port = std::make_unique<RtMidiPort>(std::move(out), std::move(lasterror), names[static_cast<size_t>(index)]);
    if (!port->openport(static_cast<unsigned>(index), messages)) return nullptr;
    return port;
}

bool PortOutput::available() {
    return true;
}
