#include "keyboard/KeyboardDescription.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/FileOps.h"

namespace {

// Users' description files were always read in pieces of this many characters; a longer line is
// read as several, and each piece counts as a line of its own.
constexpr std::size_t linechars = 255;
// A description is a few kilobytes; anything far larger is not one and is not loaded.
constexpr std::uintmax_t maxdescriptionbytes = 1u << 20;
// Bytes taken from the file per read.
constexpr std::size_t readchunk = 4096;
// Names are runs of at most this many letters or digits; a longer run is cut.
constexpr std::size_t namechars = 9;
// Numbers of 2^31 or more are invalid.
constexpr std::int64_t numberlimit = std::int64_t(1) << 31;
// A set-up message is stored behind a single length byte.
constexpr std::size_t maxmessagebytes = 255;

// Every byte of a description is read through this cursor: it never looks past its window.
class TextCursor {
public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    bool atend() const { return offset_ >= text_.size(); }
    std::size_t offset() const { return offset_; }
    // The character `ahead` places further on, or -1 past the end.
    int peek(std::size_t ahead = 0) const {
        return ahead < text_.size() - offset_ ? static_cast<unsigned char>(text_[offset_ + ahead]) : -1;
    }
    void skip(std::size_t count = 1) { offset_ = count < text_.size() - offset_ ? offset_ + count : text_.size(); }
    void skiptoend() { offset_ = text_.size(); }
    std::string_view window(std::size_t from, std::size_t count) const { return text_.substr(from, count); }

private:
    std::string_view text_;
    std::size_t offset_ = 0;
};

bool isblank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isdigit(int c) {
    return c >= '0' && c <= '9';
}
bool isletter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isoctal(int c) {
    return c >= '0' && c <= '7';
}
int hexvalue(int c) {
    if (isdigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hands out the lines of a text the way they were always read: pieces of at most `linechars`
// characters, a piece ending at a line end (LF or CR LF), and a piece's text ending at a NUL byte.
class LineSource {
public:
    explicit LineSource(std::string_view text) : cursor_(text) {}

    bool next(std::string_view& line) {
        if (cursor_.atend()) return false;
        const std::size_t start = cursor_.offset();
        std::size_t count = 0;
        while (count < linechars && !cursor_.atend()) {
            const int c = cursor_.peek();
            if (c == '\n') {
                cursor_.skip();
                break;
            }
            if (c == '\r' && cursor_.peek(1) == '\n') {
                cursor_.skip(2);
                break;
            }
            cursor_.skip();
            ++count;
        }
        line = cursor_.window(start, count);
        const std::size_t nul = line.find('\0');
        if (nul != std::string_view::npos) line = line.substr(0, nul);
        return true;
    }

private:
    TextCursor cursor_;
};

// The tokens of one line. Before every token white space is skipped, and a ";" ends the line.
class Tokens {
public:
    explicit Tokens(std::string_view line) : cursor_(line) {}

    // False when the line holds no further token.
    bool more() {
        while (isblank(cursor_.peek())) cursor_.skip();
        if (cursor_.peek() == ';') cursor_.skiptoend();
        return !cursor_.atend();
    }

    // True right after a token when the next character separates it from another one.
    bool atseparator() const {
        const int c = cursor_.peek();
        return c == -1 || c == ';' || isblank(c);
    }

    bool symbol(char expected) {
        if (!more() || cursor_.peek() != expected) return false;
        cursor_.skip();
        return true;
    }

    // Decimal, hexadecimal after "0x", octal after a leading 0; never negative, below 2^31.
    bool number(int& value) {
        if (!more()) return false;
        std::int64_t result = 0;
        bool toolarge = false;
        auto add = [&](int base, int digit) {
            if (!toolarge) result = result * base + digit;
            if (result >= numberlimit) toolarge = true;
        };
        const int c = cursor_.peek();
        if (c == '0') {
            cursor_.skip();
            if ((cursor_.peek() == 'x' || cursor_.peek() == 'X') && hexvalue(cursor_.peek(1)) >= 0) {
                cursor_.skip();
                while (hexvalue(cursor_.peek()) >= 0) {
                    add(16, hexvalue(cursor_.peek()));
                    cursor_.skip();
                }
            } else {
                while (isoctal(cursor_.peek())) {
                    add(8, cursor_.peek() - '0');
                    cursor_.skip();
                }
            }
        } else if (isdigit(c)) {
            while (isdigit(cursor_.peek())) {
                add(10, cursor_.peek() - '0');
                cursor_.skip();
            }
        } else {
            return false;
        }
        if (toolarge) return false;
        value = static_cast<int>(result);
        return true;
    }

    // A number, or two joined by "-" with the second not below the first.
    bool range(int& first, int& last) {
        if (!number(first)) return false;
        last = first;
        if (!symbol('-')) return true;
        return number(last) && last >= first;
    }

    // A run of letters and digits cut after `namechars`; may be empty.
    std::string name() {
        std::string result;
        if (!more()) return result;
        while (result.size() < namechars && (isletter(cursor_.peek()) || isdigit(cursor_.peek()))) {
            result += static_cast<char>(cursor_.peek());
            cursor_.skip();
        }
        return result;
    }

private:
    TextCursor cursor_;
};

bool startswithbracket(std::string_view line) {
    return !line.empty() && line.front() == '[';
}

// Calls `online` for each line of the section that begins after the first line containing `header`,
// until a line starting with "[" or the end of the text; `online` returns true to stop early.
template <class Handler>
void scansection(std::string_view text, std::string_view header, Handler&& online) {
    LineSource lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.find(header) != std::string_view::npos) break;
    }
    while (lines.next(line)) {
        if (startswithbracket(line)) return;
        if (online(line)) return;
    }
}

struct MidiEntry {
    int bank = 0;
    int first = 0;
    int last = 0;
    int msb = 0;
    int lsbfirst = 0;
    int lsblast = 0;
    int progfirst = 0;
    int proglast = 0;

    bool samewidth() const { return last - first == proglast - progfirst; }
};

// bank "," range ":" msb "," lsbrange "," programrange
bool parsemidi(std::string_view line, MidiEntry& e) {
    Tokens t(line);
    if (!t.number(e.bank) || !t.symbol(',') || !t.range(e.first, e.last) || !t.symbol(':') || !t.number(e.msb) ||
        !t.symbol(',') || !t.range(e.lsbfirst, e.lsblast) || !t.symbol(',') || !t.range(e.progfirst, e.proglast))
        return false;
    return e.last - e.first <= 1 || e.samewidth();
}

// name "=" bank "," range "," name2
bool parsebank(std::string_view line, BankEntry& e) {
    Tokens t(line);
    e.name = t.name();
    if (e.name.empty() || !t.symbol('=') || !t.number(e.bank) || !t.symbol(',') || !t.range(e.first, e.last) ||
        !t.symbol(','))
        return false;
    e.name2 = t.name();
    return true;
}

// bank "," program ":" otherbank "," otherprogram
bool parsecompat(std::string_view line, int& bank, int& program, int& otherbank, int& otherprogram) {
    Tokens t(line);
    return t.number(bank) && t.symbol(',') && t.number(program) && t.symbol(':') && t.number(otherbank) &&
           t.symbol(',') && t.number(otherprogram);
}

std::string compatheader(const std::string& other) {
    return "[COMPAT-" + other + "]";
}

}  // namespace

bool KeyboardDescription::open(const std::string& path) {
    close();
    if (path.empty()) return false;
    std::error_code error;
    // Only plain files: a directory or a pipe under a description's name is not a description.
    if (!std::filesystem::is_regular_file(path, error) || error) return false;
    std::FILE* file = FileOps::open(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::string text;
    char chunk[readchunk];
    // Reading stops one chunk past the limit, so that a file that is too large is told apart.
    while (text.size() <= maxdescriptionbytes) {
        const std::size_t n = FileOps::read(chunk, sizeof chunk, file);
        text.append(chunk, n);
        if (n < sizeof chunk) break;
    }
    // A description that cannot be read whole counts as missing rather than as a shorter one.
    const bool failed = FileOps::error(file);
    FileOps::close(file);
    if (failed || text.size() > maxdescriptionbytes) return false;
    return opentext(std::move(text));
}

bool KeyboardDescription::opentext(std::string text) {
    close();
    text_ = std::move(text);
    open_ = true;
    readname();
    return true;
}

void KeyboardDescription::close() {
    open_ = false;
    text_.clear();
    name_.clear();
}

void KeyboardDescription::readname() {
    name_.clear();
    scansection(text_, "[KEYBOARD]", [this](std::string_view line) {
        name_ = Tokens(line).name();
        return true;
    });
}

std::size_t KeyboardDescription::midiinit(std::uint8_t* buffer, std::size_t capacity) const {
    if (!open_ || buffer == nullptr) return 0;
    std::size_t total = 0;
    std::vector<std::uint8_t> message;
    scansection(text_, "[MIDI-INIT]", [&](std::string_view line) {
        if (total >= capacity) return true;
        message.clear();
        Tokens t(line);
        while (t.more()) {
            int value = 0;
            if (!t.number(value) || value > 255 || !t.atseparator()) return false;
            message.push_back(static_cast<std::uint8_t>(value));
        }
        // Lines are cut at `linechars`, so a message always fits its length byte; checked anyway.
        if (message.empty() || message.size() > maxmessagebytes || message.size() + 1 > capacity - total) return false;
        buffer[total++] = static_cast<std::uint8_t>(message.size());
        for (std::uint8_t byte : message) buffer[total++] = byte;
        return false;
    });
    return total;
}

bool KeyboardDescription::midiprogram(int bank, int program, int& msb, int& lsb, int& midiprog) const {
    if (!open_) return false;
    bool found = false;
    scansection(text_, "[MIDI]", [&](std::string_view line) {
        MidiEntry e;
        if (!parsemidi(line, e) || e.bank != bank || program < e.first || program > e.last) return false;
        const std::int64_t result = std::int64_t(e.progfirst) + (program - e.first);
        if (result >= numberlimit) return false;  // past the largest number a line can hold
        msb = e.msb;
        lsb = e.lsbfirst;
        midiprog = static_cast<int>(result);
        found = true;
        return true;
    });
    return found;
}

bool KeyboardDescription::keyboardprogram(int msb, int lsb, int midiprog, bool drum, int& bank, int& program) const {
    if (!open_) return false;
    const int drums = drum ? drumbank() : -1;
    bool found = false;
    scansection(text_, "[MIDI]", [&](std::string_view line) {
        MidiEntry e;
        if (!parsemidi(line, e) || e.msb != msb || lsb < e.lsbfirst || lsb > e.lsblast || midiprog < e.progfirst ||
            midiprog > e.proglast)
            return false;
        const bool single = e.first == e.last;
        if (!single && !e.samewidth()) return false;
        if (drum && e.bank != drums) {
            bank = drums;
            program = 0;
            return false;
        }
        bank = e.bank;
        // A single program may stand for a whole run of MIDI programs: each of them means that one.
        program = single ? e.first : e.first + (midiprog - e.progfirst);
        found = true;
        return true;
    });
    return found;
}

int KeyboardDescription::drumbank() const {
    BankEntry entry;
    return findbank("DRUM", entry) ? entry.bank : -1;
}

bool KeyboardDescription::findbank(const std::string& name, BankEntry& entry) const {
    if (!open_) return false;
    bool found = false;
    scansection(text_, "[BANK]", [&](std::string_view line) {
        BankEntry e;
        if (!parsebank(line, e) || e.name != name) return false;
        entry = e;
        found = true;
        return true;
    });
    return found;
}

bool KeyboardDescription::findbankof(int bank, int program, BankEntry& entry) const {
    if (!open_) return false;
    bool found = false;
    scansection(text_, "[BANK]", [&](std::string_view line) {
        BankEntry e;
        if (!parsebank(line, e) || e.bank != bank || program < e.first || program > e.last) return false;
        entry = e;
        found = true;
        return true;
    });
    return found;
}

bool KeyboardDescription::compatforward(const std::string& other, int bank, int program, int& otherbank,
                                        int& otherprogram) const {
    otherbank = 0;
    otherprogram = program;
    if (!open_) return false;
    bool found = false;
    scansection(text_, compatheader(other), [&](std::string_view line) {
        int b = 0, p = 0, ob = 0, op = 0;
        if (!parsecompat(line, b, p, ob, op) || b != bank || p != program) return false;
        otherbank = ob;
        otherprogram = op;
        found = true;
        return true;
    });
    return found;
}

bool KeyboardDescription::compatreverse(const std::string& other, int otherbank, int otherprogram, int& bank,
                                        int& program) const {
    bank = 0;
    if (!open_) return false;
    bool found = false;
    scansection(text_, compatheader(other), [&](std::string_view line) {
        int b = 0, p = 0, ob = 0, op = 0;
        if (!parsecompat(line, b, p, ob, op) || ob != otherbank || op != otherprogram) return false;
        bank = b;
        program = p;
        found = true;
        return true;
    });
    return found;
}
