#include "support/GuiSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

DocumentHost::Answer RecordingHost::ask(const std::string& text) {
    questions.push_back(text);
    if (answers.empty()) return Answer::cancel;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

bool RecordingHost::confirm(const std::string& text) {
    confirmations.push_back(text);
    if (confirmanswers.empty()) return false;
    const bool answer = confirmanswers.front();
    confirmanswers.pop_front();
    return answer;
}

void RecordingHost::beginwaitcursor() {
    ++waiting;
    ++waitcursors;
}

void RecordingHost::clear() {
    messages.clear();
    questions.clear();
    confirmations.clear();
    statuses.clear();
}

std::string AnsweringDialogs::next(const std::string& name, std::deque<std::string>& answers) {
    opened.push_back(name);
    if (answers.empty()) return std::string();
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
}

std::string AnsweringDialogs::savestylefile(const std::string& current) {
    return next("save:" + current, files);
}

bool AnsweringDialogs::keyboard(std::string& name) {
    opened.push_back("keyboard:" + name);
    if (names.empty()) return false;
    const std::optional<std::string> answer = names.front();
    names.pop_front();
    if (!answer) return false;
    name = *answer;
    return true;
}

bool AnsweringDialogs::initstyle(std::string& path) {
    opened.push_back("initstyle:" + path);
    if (names.empty()) return false;
    const std::optional<std::string> answer = names.front();
    names.pop_front();
    if (!answer) return false;
    path = *answer;
    return true;
}

bool AnsweringDialogs::styleproperties(CVelmoraDoc&, int slot) {
    opened.push_back("style:" + std::to_string(slot));
    return propertiesok;
}

bool AnsweringDialogs::midiproperties(CVelmoraDoc&, int slot) {
    opened.push_back("midi:" + std::to_string(slot));
    return propertiesok;
}

bool AnsweringDialogs::midiplayer() {
    opened.push_back("player");
    return false;
}

bool AnsweringDialogs::midisequencer() {
    opened.push_back("sequencer");
    return false;
}

std::string scratchfolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(TEST_TMP_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string resourcefile(const std::string& name) {
    return std::string(RESOURCE_DIR) + "/" + name;
}

std::string readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writebytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string programpath() {
    return resourcefile("velmora");
}
