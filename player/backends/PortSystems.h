#pragma once
// The systems MIDI ports belong to, the ALSA sequencer and JACK, listed alike for output and input: the
// ports of every system that is there in one list, JACK's after a prefix of their own, and one picked
// by name from it. RtMidi writes to the standard error stream before it throws when a system is not
// there, so each is asked first without RtMidi; its exceptions become messages at this border.

#include <RtMidi.h>

#include <memory>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "text/Texts.h"

struct PortSystem {
    RtMidi::Api api;
    const char* prefix;  // before the names of its ports in the list
};
// In the order their ports are listed.
inline constexpr PortSystem portsystems[] = {{RtMidi::LINUX_ALSA, ""}, {RtMidi::UNIX_JACK, "JACK: "}};

inline constexpr const char* portclientname = "velmora";

// False, with the reason, when there is no ALSA sequencer to talk to.
bool sequencerthere(std::string& reason);
// False, with the reason, when `system` is not there to be asked (no sequencer, no JACK server running:
// none is started for asking).
bool systemthere(const PortSystem& system, std::string& reason);
// Keeps an error of RtMidi in the string `data` points to, instead of printing it; drops its warnings.
void rtmidierror(RtMidiError::Type type, const std::string& text, void* data);

// The keys of what one direction says when a system's client cannot be made and when its ports cannot
// be listed; each takes the library's reason.
struct PortTexts {
    const char* noclient;
    const char* nolist;
};

// One system's client (RtMidiOut or RtMidiIn) with the names of its ports, as listed.
template <class Client>
struct SystemPorts {
    const PortSystem* system = nullptr;
    std::unique_ptr<std::string> lasterror = std::make_unique<std::string>();  // where rtmidierror writes
    std::unique_ptr<Client> client;
    std::vector<std::string> names;
};

// The ports of every system that is there; false with the reasons when none is, or one fails.
template <class Client>
bool allports(std::vector<SystemPorts<Client>>& found, const PortTexts& texts, MessageList& messages) {
    MessageList absent;
    for (const PortSystem& system : portsystems) {
        std::string reason;
        if (!systemthere(system, reason)) {
            absent.add(reason);
            continue;
        }
        SystemPorts<Client> ports;
        ports.system = &system;
        try {
            ports.client = std::make_unique<Client>(system.api, portclientname);
            ports.client->setErrorCallback(rtmidierror, ports.lasterror.get());
            const unsigned count = ports.client->getPortCount();
            for (unsigned i = 0; i < count; ++i) ports.names.push_back(system.prefix + ports.client->getPortName(i));
        } catch (const RtMidiError& error) {
            messages.add(Texts::format(ports.client ? texts.nolist : texts.noclient, {error.getMessage()}));
            return false;
        } catch (const std::exception& error) {
            messages.add(Texts::format(ports.client ? texts.nolist : texts.noclient, {error.what()}));
            return false;
        }
        if (!ports.lasterror->empty()) {
            messages.add(Texts::format(texts.nolist, {*ports.lasterror}));
            return false;
        }
        found.push_back(std::move(ports));
    }
    if (found.empty()) {
        for (int i = 0; i < absent.count(); ++i) messages.add(absent.item(i));
        return false;
    }
    return true;
}

// Every name of `found`, in order.
template <class Client>
std::vector<std::string> allnames(const std::vector<SystemPorts<Client>>& found) {
    std::vector<std::string> names;
    for (const SystemPorts<Client>& ports : found) names.insert(names.end(), ports.names.begin(), ports.names.end());
    return names;
}

// The system of the `index`th name of allnames(), with `index` then counted within it; null past the end.
template <class Client>
SystemPorts<Client>* systemof(std::vector<SystemPorts<Client>>& found, int& index) {
    for (SystemPorts<Client>& ports : found) {
        if (index < static_cast<int>(ports.names.size())) return &ports;
        index -= static_cast<int>(ports.names.size());
    }
    return nullptr;
}
