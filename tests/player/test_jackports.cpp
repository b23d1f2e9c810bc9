// MIDI output to JACK and input from it: where the JACK server program is installed, a server of the test's own on the
// dummy driver (no audio hardware), a client of the test's own with a MIDI input, and the player's port
// list and output on it, as a synthesizer program or a keyboard driver would take the messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "player/PortInput.h"
#include "player/PortOutput.h"

namespace {

const char* const jackd = "/usr/bin/jackd";

void silent(const char*) {}

// The first message that reached the test's input port, packed as status << 16 | data1 << 8 | data2.
std::atomic<int> received{-1};
jack_port_t* input = nullptr;

// The test's output port, and whether its process callback is to send the one note-on it sends.
jack_port_t* output = nullptr;
std::atomic<bool> sendnote{false};

int sendprocess(jack_nframes_t frames, void*) {
    void* buffer = jack_port_get_buffer(output, frames);
    jack_midi_clear_buffer(buffer);
    if (sendnote.exchange(false)) {
        const jack_midi_data_t noteon[] = {0x90, 48, 90};
        jack_midi_event_write(buffer, 0, noteon, sizeof noteon);
    }
    return 0;
}

int process(jack_nframes_t frames, void*) {
    void* buffer = jack_port_get_buffer(input, frames);
    if (jack_midi_get_event_count(buffer) > 0 && received < 0) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, 0) == 0 && event.size == 3)
            received = event.buffer[0] << 16 | event.buffer[1] << 8 | event.buffer[2];
    }
    return 0;
}

// A JACK server on the dummy driver under a name of its own, for as long as the object lives.
class DummyServer {
public:
    DummyServer() : name_("velmora-test-" + std::to_string(getpid())) {
        setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(jackd, jackd, "-n", name_.c_str(), "-d", "dummy", "-r", "44100", "-p", "256",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~DummyServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        unsetenv("JACK_DEFAULT_SERVER");
    }
    DummyServer(const DummyServer&) = delete;
    DummyServer& operator=(const DummyServer&) = delete;

    // A client of the server once it runs; null when it did not start within a few seconds.
    jack_client_t* connect(const char* client) const {
        for (int i = 0; i < 100; ++i) {
            jack_status_t status{};
            if (jack_client_t* c = jack_client_open(client, JackNoStartServer, &status)) return c;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return nullptr;
    }

private:
    std::string name_;
    pid_t pid_ = -1;
};

}  // namespace

TEST(JackPorts, AreListedBesideTheSequencersAndPlayed) {
    if (access(jackd, X_OK) != 0) GTEST_SKIP() << "no JACK server program (package jackd1)";
    jack_set_error_function(silent);
    jack_set_info_function(silent);
    DummyServer server;
    jack_client_t* client = server.connect("velmoratest");
    ASSERT_NE(client, nullptr) << "the JACK server on the dummy driver did not start";
    input = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    ASSERT_NE(input, nullptr);
    jack_set_process_callback(client, process, nullptr);
    ASSERT_EQ(jack_activate(client), 0);

    std::vector<std::string> names;
    MessageList messages;
    ASSERT_TRUE(PortOutput::listports(names, messages)) << (messages.count() ? messages.item(0) : "");
    EXPECT_NE(std::find(names.begin(), names.end(), "JACK: velmoratest:in"), names.end());

    // Picked by a part of its name, as the ALSA sequencer's ports are.
    MessageList opening;
    std::unique_ptr<PortOutput> port = PortOutput::open("velmoratest:in", opening);
    ASSERT_TRUE(port) << (opening.count() ? opening.item(0) : "");
    EXPECT_EQ(port->name(), "JACK: velmoratest:in");
    const uint8_t noteon[] = {0x99, 36, 100};
    port->send(noteon, sizeof noteon);
    for (int i = 0; i < 200 && received < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(received, 0x992464);
    port.reset();
    jack_client_close(client);
}

TEST(JackPorts, InputPortsAreListedAndChosenAsOutputPortsAre) {
    if (access(jackd, X_OK) != 0) GTEST_SKIP() << "no JACK server program (package jackd1)";
    jack_set_error_function(silent);
    jack_set_info_function(silent);
    DummyServer server;
    jack_client_t* client = server.connect("velmorakeys");
    ASSERT_NE(client, nullptr) << "the JACK server on the dummy driver did not start";
    output = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    ASSERT_NE(output, nullptr);
    jack_set_process_callback(client, sendprocess, nullptr);
    ASSERT_EQ(jack_activate(client), 0);

    std::vector<std::string> names;
    MessageList messages;
    ASSERT_TRUE(PortInput::listports(names, messages)) << (messages.count() ? messages.item(0) : "");
    EXPECT_NE(std::find(names.begin(), names.end(), "JACK: velmorakeys:out"), names.end());

    std::atomic<int> arrived{-1};
    MessageList opening;
    std::unique_ptr<PortInput> port = PortInput::open(
        "velmorakeys:out",
        [&arrived](const uint8_t* bytes, size_t length) {
            if (length == 3 && arrived < 0) arrived = bytes[0] << 16 | bytes[1] << 8 | bytes[2];
        },
        opening);
    ASSERT_TRUE(port) << (opening.count() ? opening.item(0) : "");
    EXPECT_EQ(port->name(), "JACK: velmorakeys:out");
    for (int i = 0; i < 200 && arrived < 0; ++i) {
        sendnote = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(arrived, 0x90305A);
    port.reset();
    jack_client_close(client);
}
