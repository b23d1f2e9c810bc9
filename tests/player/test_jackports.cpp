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
#include <memory>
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

// A server of the test's own and a client on it with one MIDI port of the given direction, run by
// `callback`; skipped where the server program is not installed.
class JackPorts : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(jackd, X_OK) != 0) GTEST_SKIP() << "no JACK server program (package jackd1)";
        jack_set_error_function(silent);
        jack_set_info_function(silent);
        server_ = std::make_unique<DummyServer>();
    }
    void TearDown() override {
        if (client_ != nullptr) jack_client_close(client_);
    }

    // The client's port, or null (with a failure) when the server or the port did not come up.
    jack_port_t* clientport(const char* client, const char* port, unsigned long flags, JackProcessCallback callback) {
        client_ = server_->connect(client);
        EXPECT_NE(client_, nullptr) << "the JACK server on the dummy driver did not start";
        if (client_ == nullptr) return nullptr;
        jack_port_t* registered = jack_port_register(client_, port, JACK_DEFAULT_MIDI_TYPE, flags, 0);
        EXPECT_NE(registered, nullptr);
        if (registered == nullptr) return nullptr;
        jack_set_process_callback(client_, callback, nullptr);
        EXPECT_EQ(jack_activate(client_), 0);
        return registered;
    }

private:
    std::unique_ptr<DummyServer> server_;
    jack_client_t* client_ = nullptr;
};

}  // namespace

TEST_F(JackPorts, AreListedBesideTheSequencersAndPlayed) {
    input = clientport("velmoratest", "in", JackPortIsInput, process);
    ASSERT_NE(input, nullptr);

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
}

TEST_F(JackPorts, InputPortsAreListedAndChosenAsOutputPortsAre) {
    output = clientport("velmorakeys", "out", JackPortIsOutput, sendprocess);
    ASSERT_NE(output, nullptr);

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
}
