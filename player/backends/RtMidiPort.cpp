// MIDI output ports of the ALSA sequencer and of JACK through RtMidi.
//
// RtMidi reports failures by throwing and, before it does, writes them to the standard error stream.
// So each system is asked first without RtMidi whether it is there (the ALSA sequencer opened once, a
// JACK client that never starts a server), and every call into RtMidi is wrapped, its exceptions turned
// into messages at this border. The ports of both systems are listed together, JACK's after a prefix of
// their own, and one is picked by name from that list.
#include <RtMidi.h>
#include <alsa/asoundlib.h>
#ifdef VELMORA_HAVE_JACK
#include <jack/jack.h>
#endif

#include <algorithm>

#include "player/PortOutput.h"
#include "player/backends/LibraryLog.h"
#include "player/backends/PortSystems.h"
#include "text/Texts.h"

namespace {

constexpr const char* portname = "velmora player";
constexpr PortTexts outputtexts = {"player.msg.nooutputs", "player.msg.outputlist"};

}  // namespace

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

namespace {

#ifdef VELMORA_HAVE_JACK
// The JACK library's lines would go to the standard error stream; the caller's message says what failed.
void jacksilent(const char*) {}
#endif

// False, with the reason, when no JACK server runs (none is started for asking) or this build cannot
// ask without the library's own lines on the standard error stream.
bool jackthere(std::string& reason) {
#ifdef VELMORA_HAVE_JACK
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    if (std::find(compiled.begin(), compiled.end(), RtMidi::UNIX_JACK) == compiled.end()) {
        reason = Texts::text("player.msg.jacklibrary");
        return false;
    }
    jack_set_error_function(jacksilent);
    jack_set_info_function(jacksilent);
    jack_status_t status{};
    jack_client_t* client = jack_client_open(portclientname, JackNoStartServer, &status);
    if (client == nullptr) {
        reason = Texts::text("player.msg.nojackserver");
        return false;
    }
    jack_client_close(client);
    return true;
#else
    reason = Texts::text("player.msg.nojackbuilt");
    return false;
#endif
}

}  // namespace

bool systemthere(const PortSystem& system, std::string& reason) {
    return system.api == RtMidi::UNIX_JACK ? jackthere(reason) : sequencerthere(reason);
}

// Errors of RtMidi once it exists: kept for the caller's message instead of printed or thrown. Its
// warnings change nothing of the result and are dropped.
void rtmidierror(RtMidiError::Type type, const std::string& text, void* data) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    if (data != nullptr) static_cast<std::string*>(data)->assign(text);
}

namespace {

class RtMidiPort : public PortOutput {
public:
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
            messages.add(Texts::format("player.msg.outputopen", {name_, error.what()}));
            return false;
        }
        if (!lasterror_->empty() || !out_->isPortOpen()) {
            messages.add(Texts::format("player.msg.outputopen", {name_, *lasterror_}));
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
    names.clear();
    std::vector<SystemPorts<RtMidiOut>> found;
    if (!allports(found, outputtexts, messages)) return false;
    names = allnames(found);
    return true;
}

std::unique_ptr<PortOutput> PortOutput::open(const std::string& name, MessageList& messages) {
    std::vector<SystemPorts<RtMidiOut>> found;
    if (!allports(found, outputtexts, messages)) return nullptr;
    const std::vector<std::string> names = allnames(found);
    const int chosen = choose(names, name, messages);
    if (chosen < 0) return nullptr;
    int index = chosen;
    SystemPorts<RtMidiOut>* ports = systemof(found, index);
    if (ports == nullptr) return nullptr;
    auto port = std::make_unique<RtMidiPort>(std::move(ports->client), std::move(ports->lasterror),
                                             names[static_cast<size_t>(chosen)]);
    if (!port->openport(static_cast<unsigned>(index), messages)) return nullptr;
    return port;
}

bool PortOutput::available() {
    return true;
}
