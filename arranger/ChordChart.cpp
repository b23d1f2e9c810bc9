/*
 * Reads a chord chart from text into sections of bars of beats. tokens() splits the text into
 * words and bar lines with their positions, and parsechart() goes through them once, filling one
 * bar at a time and storing it when a bar line arrives. A faulty word adds a message and is
 * skipped, so that one run reports as many faults as it can; the chart counts as read only if no
 * message was added.
 */
#include "arranger/ChordChart.h"

#include <cctype>

#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

struct Token {
    std::string text;
    int line;
    int column;
    bool barline;  // "|" or the end of a line
};

// "C . | %" gives four tokens: two words, a bar line and a word. The end of the text adds no bar
// line, so the caller has to close the last bar itself.
std::vector<Token> tokens(std::string_view text) {
    std::vector<Token> out;
    int line = 1;
    int column = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            out.push_back(Token{"", line, column, true});
            ++line;
            column = 1;
            ++i;
            continue;
        }
        // The newline is left in place, so a line ending in a comment still closes its bar.
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == '|') {
            out.push_back(Token{"|", line, column, true});
            ++i;
            ++column;
            continue;
        }
        // The cast matters: bytes above 127 may be negative as char, which std::isspace() does not
        // accept.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            ++column;
            continue;
        }
        const size_t start = i;
        const int startcolumn = column;
        // A "#" inside a word is a sharp; only one that begins a word starts a comment.
        while (i < text.size() && text[i] != '|' && !std::isspace(static_cast<unsigned char>(text[i]))) {
            // A column per character, not per byte of one (the symbols for M7 and m7b5 take two).
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
            ++i;
        }
        out.push_back(Token{std::string(text.substr(start, i - start)), line, startcolumn, false});
    }
    return out;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

int sectionvariation(std::string_view word) {
    const std::string wanted = lowered(word);
    for (int v = 0; v < stylevariations; ++v)
        if (lowered(variationname(v)) == wanted) return v;
    return -1;
}

bool parsechart(std::string_view text, ChordChart& chart, MessageList& messages) {
    chart = ChordChart();
    const int before = messages.count();
    std::optional<ChartBar> previous;  // the last bar read, for "%"
    ChartBar bar;
    bool inbar = false;     // something stands in the bar being read
    bool repeated = false;  // and it is a "%"
    // Bars before any section word go into a section of variation 0, created when the first of
    // them is stored.
    auto section = [&chart]() -> ChartSection& {
        if (chart.sections.empty()) chart.sections.push_back(ChartSection{0, {}, 1, 1});
        return chart.sections.back();
    };
    auto closebar = [&]() {
        // A bar without beats is dropped, so blank lines, doubled bar lines and a bar line at the
        // end of a line add nothing: "| C | | G |" has two bars.
        if (!bar.beats.empty()) {
            section().bars.push_back(bar);
            previous = bar;
        }
        bar = ChartBar();
        inbar = false;
        repeated = false;
    };
    for (const Token& token : tokens(text)) {
        if (token.barline) {
            closebar();
            continue;
        }
        // Taken again for each word until something stands in the bar, so after a section word the
        // position is that of the first beat.
        if (!inbar) {
            bar.line = token.line;
            bar.column = token.column;
        }
        // Tested before the chord symbols, so a word that names a variation is never read as a
        // chord.
        if (const int variation = sectionvariation(token.text); variation >= 0) {
            if (inbar) {
                messages.add(Texts::format("arranger.msg.sectionword", {token.line, token.column, token.text}));
                continue;
            }
            // `inbar` stays false, so the section's first bar may follow on the same line.
            chart.sections.push_back(ChartSection{variation, {}, token.line, token.column});
            continue;
        }
        if (token.text == "%") {
            if (inbar) {
                messages.add(Texts::format("arranger.msg.repeatalone", {token.line, token.column}));
                continue;
            }
            if (!previous) {
                messages.add(Texts::format("arranger.msg.repeatnothing", {token.line, token.column}));
                continue;
            }
            // Copies the beats but keeps the position of the "%". `previous` survives a section
            // word, so a "%" can repeat the last bar of the section before, and several in a row
            // repeat the same bar.
            bar.beats = previous->beats;
            inbar = repeated = true;
            continue;
        }
        if (repeated) {
            messages.add(Texts::format("arranger.msg.repeatalone", {token.line, token.column}));
            continue;
        }
        ChartBeat beat;
        beat.symbol = token.text;
        if (token.text == ".") {
            beat.hold = true;
        } else if (token.text == "N.C." || token.text == "NC") {
            beat.chord.reset();
        } else {
            Chord chord;
            if (!parsechord(token.text, chord)) {
                messages.add(Texts::format("arranger.msg.unknownchord", {token.line, token.column, token.text}));
                continue;
            }
            beat.chord = chord;
        }
        bar.beats.push_back(beat);
        inbar = true;
    }
    // Stores a last bar that no bar line or newline closed.
    closebar();
    // Compared with the count at the start, because the caller's list may already hold messages.
    if (messages.count() > before) return false;
    if (chart.sections.empty()) {
        messages.add(Texts::text("arranger.msg.nobar"));
        return false;
    }
    return true;
}
