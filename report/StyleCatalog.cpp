#include "report/StyleCatalog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "base/FileOps.h"
#include "report/StyleFileLimit.h"
#include "report/StyleReport.h"
#include "style/DescriptionCache.h"
#include "style/StyleReader.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

namespace fs = std::filesystem;

// How many files the threads may read ahead of the row handed out last, per thread.
constexpr size_t readaheadperthread = 4;
// How often a waiting catalogue looks at its stop flag.
constexpr std::chrono::milliseconds stoppoll(20);
// Variants with a measure count the header does not give that are named in a problem text.
constexpr size_t namedmismatches = 3;

// The head of a file as the style reader tells style files apart: "KORG", the kind byte, a 4.
enum class Head { style, otherkorg, none, unreadable };

Head readhead(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(FileOps::open(path.c_str(), "rb"), &FileOps::close);
    if (!file) return Head::unreadable;
    uint8_t head[8] = {};
    const size_t got = FileOps::read(head, sizeof head, file.get());
    if (got < 7 || head[0] != 'K' || head[1] != 'O' || head[2] != 'R' || head[3] != 'G') return Head::none;
    return head[4] == '9' || head[4] == '<' ? Head::style : Head::otherkorg;
}

// The reader of the catalogue: it remembers the first invalid event a conversion meets instead of
// reporting it as text.
class InspectingReader : public StyleReader {
public:
    bool invalidfound = false;
    int invalidcommand = 0;

protected:
    void reportinvalidevent(const StyleEvent& event) override {
        if (invalidfound) return;
        invalidfound = true;
        invalidcommand = event.command();
    }
};

// Two independent 64-bit hashes over the same bytes: equal pairs mean equal content for any collection
// a user keeps.
class ContentHash {
public:
    void add(const uint8_t* data, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            first_ = (first_ ^ data[i]) * 0x100000001B3ull;
            second_ = (second_ + data[i] + 1) * 0x9E3779B97F4A7C15ull;
            second_ ^= second_ >> 29;
        }
    }
    void add16(uint16_t value) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
        add(bytes, 2);
    }
    std::array<uint64_t, 2> value() const { return {first_, second_}; }

private:
    uint64_t first_ = 0xCBF29CE484222325ull;
    uint64_t second_ = 0x2545F4914F6CDD1Dull;
};

// The music of a read slot: where its tracks and patterns lie and their bytes, without the name and the
// other settings of the header.
std::array<uint64_t, 2> slotcontent(const StyleReader& reader) {
    ContentHash hash;
    const StyleHeader& header = reader.header();
    for (uint16_t offset : header.offsettable) hash.add16(offset);
    hash.add(header.variantmeasures.data(), header.variantmeasures.size());
    const std::span<const uint8_t> bytes = reader.slotdata();
    const size_t from = std::min<size_t>(header.offsettable[0], bytes.size());
    hash.add(bytes.data() + from, bytes.size() - from);
    return hash.value();
}

void addproblem(CatalogRow& row, const std::string& text) {
    if (!row.problem.empty()) row.problem += "; ";
    row.problem += text;
}

// The problems of one slot as a conversion of each of its variants meets them, and its content.
void inspectslot(const std::string& path, CatalogRow& row, DescriptionCache& descriptions) {
    InspectingReader reader;
    reader.sharedescriptions(&descriptions);
    if (!reader.open(path, row.slot, 0, 0)) {
        addproblem(row, reader.messages().count() ? reader.messages().item(0) : Texts::text("report.unreadable"));
        return;
    }
    std::vector<std::string> mismatched;
    std::string invalidvariant;
    std::vector<uint8_t> converted;
    for (int index = 0; index < stylevariants; ++index) {
        const int variation = indexvariation(index);
        const int chordvariation = indexchordvariation(index);
        const std::string name = variantname(variation, chordvariation);
        if (!reader.choosevariant(variation, chordvariation)) return;
        if (!reader.read()) {
            if (reader.isempty()) return;  // the whole slot holds no track data
            addproblem(row, Texts::format("report.damagedat",
                                          {name, reader.messages().count() ? std::string(reader.messages().item(0))
                                                                           : Texts::text("report.cannotread")}));
            return;
        }
        if (index == 0) {
            row.content = slotcontent(reader);
            row.hascontent = true;
        }
        for (int t = 0; t < styletracks; ++t) {
            const int measures = reader.track(t).measures();
            if (measures > 0 && measures != reader.variantmeasures()) {
                mismatched.push_back(name);
                break;
            }
        }
        // The conversion itself, into memory, finds the invalid events; once one is found the rest of
        // the slot needs no converting for it.
        if (!reader.invalidfound) {
            reader.writemidi(converted, stylekeyboard);
            if (reader.invalidfound) invalidvariant = name;
        }
    }
    if (reader.invalidfound) {
        char command[8];
        std::snprintf(command, sizeof command, "%02X", reader.invalidcommand & 0xFF);
        addproblem(row, Texts::format("report.invalidevent", {std::string(command), invalidvariant}));
    }
    if (!mismatched.empty()) {
        std::string list;
        for (size_t i = 0; i < mismatched.size() && i < namedmismatches; ++i) list += (i ? ", " : "") + mismatched[i];
        if (mismatched.size() > namedmismatches)
            list += Texts::format("report.andmore", {static_cast<int>(mismatched.size() - namedmismatches)});
        addproblem(row, Texts::format("report.measurecount", {list}));
    }
}

// Descriptions of the keyboards the conversions use, loaded once per thread.
DescriptionCache& threaddescriptions() {
    thread_local DescriptionCache cache;
    return cache;
}

}  // namespace

bool StyleCatalog::hasstyleextension(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return tail == ".sty";
}

std::vector<std::string> StyleCatalog::findfiles(const std::vector<std::string>& folders, MessageList& messages) {
    std::vector<std::string> named;
    std::vector<std::string> others;
    std::set<std::string> seen;
    auto take = [&](const fs::path& found) {
        // "./a.sty" and "a.sty" are one file.
        const std::string path = found.lexically_normal().string();
        if (!seen.insert(path).second) return;
        (hasstyleextension(path) ? named : others).push_back(path);
    };
    for (const std::string& folder : folders) {
        std::error_code error;
        const fs::file_status status = fs::status(folder, error);
        if (error || !fs::exists(status)) {
            messages.add(MessageList::Kind::failure, folder, Texts::text("report.nofolder"));
            continue;
        }
        if (!fs::is_directory(status)) {
            take(fs::path(folder));
            continue;
        }
        // Folder by folder; links to folders are not followed (a link back up the tree would never end).
        // A folder that cannot be read is reported, and the others are still walked.
        std::vector<fs::path> pending{fs::path(folder)};
        while (!pending.empty()) {
            const fs::path current = pending.back();
            pending.pop_back();
            fs::directory_iterator it(current, error);
            if (error) {
                messages.add(MessageList::Kind::failure, current.string(), Texts::text("report.folderunreadable"));
                continue;
            }
            for (const fs::directory_iterator end; it != end; it.increment(error)) {
                if (error) {
                    messages.add(MessageList::Kind::failure, current.string(), Texts::text("report.folderunreadable"));
                    break;
                }
                std::error_code kinderror;
                if (it->is_symlink(kinderror) && it->is_directory(kinderror)) continue;
                if (it->is_directory(kinderror))
                    pending.push_back(it->path());
                else
                    take(it->path());
            }
        }
    }
    std::sort(named.begin(), named.end());
    std::sort(others.begin(), others.end());
    named.insert(named.end(), others.begin(), others.end());
    return named;
}

std::vector<CatalogRow> StyleCatalog::readfile(const std::string& path) {
    CatalogRow file;
    file.file = path;
    const bool named = hasstyleextension(path);
    std::string why;
    int64_t bytes = -1;
    if (!acceptablestylefile(path, bytes, why)) {
        // A file of another name is only a style file by its content, which such a file cannot have.
        if (!named) return {};
        file.problem = why;
        return {file};
    }
    file.filebytes = bytes;
    file.toolarge = bytes > keyboardfilelimit;
    switch (readhead(path)) {
        case Head::unreadable:
            file.problem = Texts::text("report.unreadable");
            return {file};
        case Head::none:
            if (!named) return {};
            file.problem = Texts::text("report.notstyle");
            return {file};
        case Head::otherkorg:
            if (!named) return {};
            file.problem = Texts::text("report.otherkorg");
            return {file};
        case Head::style:
            break;
    }
    {
        StyleReader probe;
        if (!probe.open(path, 0, 0, 0)) {
            file.problem = Texts::format("report.damagedhead",
                                         {std::string(probe.messages().count() ? probe.messages().item(0) : "")});
            return {file};
        }
    }
    std::vector<CatalogRow> rows;
    for (int slot = 0; slot < styleslots; ++slot) {
        CatalogRow row = file;
        row.slot = slot;
        StyleReport report;
        MessageList messages;
        if (report.read(path, slot, messages) && !report.slots.empty()) {
            const SlotReport& s = report.slots.front();
            row.empty = s.empty;
            row.name = s.name;
            row.tempo = s.tempo;
            row.meter = s.meter;
            row.slotbytes = s.bytes;
            row.patterns = s.patterns;
            row.variants = static_cast<int>(std::count_if(s.variants.begin(), s.variants.end(),
                                                          [](const VariantReport& v) { return v.measures > 0; }));
        }
        inspectslot(path, row, threaddescriptions());
        if (row.problem.empty() && messages.count() > 0) row.problem = messages.item(0);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool StyleCatalog::read(const std::vector<std::string>& files, int threads, const RowSink& sink,
                        const std::atomic<bool>* stop) {
    const size_t count = files.size();
    size_t workers = threads > 0 ? static_cast<size_t>(threads) : std::max(1u, std::thread::hardware_concurrency());
    workers = std::max<size_t>(1, std::min(workers, count));
    const size_t readahead = readaheadperthread * workers;

    std::mutex mutex;
    std::condition_variable changed;
    size_t taken = 0;    // files handed to a thread
    size_t emitted = 0;  // files whose rows went to the sink
    bool stopping = false;
    std::map<size_t, std::vector<CatalogRow>> done;

    auto work = [&] {
        for (;;) {
            size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stopping || taken >= count || taken < emitted + readahead; });
                if (stopping || taken >= count) return;
                index = taken++;
            }
            std::vector<CatalogRow> rows = readfile(files[index]);
            {
                std::lock_guard<std::mutex> lock(mutex);
                done.emplace(index, std::move(rows));
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers);
    for (size_t i = 0; i < workers; ++i) pool.emplace_back(work);

    // The first row of each content, for the duplicate column.
    std::map<std::array<uint64_t, 2>, std::pair<std::string, int>> firstseen;
    bool complete = true;
    while (emitted < count) {
        std::vector<CatalogRow> rows;
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (done.find(emitted) == done.end()) {
                if (stop != nullptr && stop->load()) break;
                changed.wait_for(lock, stoppoll);
            }
            auto found = done.find(emitted);
            if (found == done.end()) {
                complete = false;
                break;
            }
            rows = std::move(found->second);
            done.erase(found);
        }
        for (CatalogRow& row : rows) {
            if (row.hascontent && !row.empty) {
                auto [at, added] = firstseen.emplace(row.content, std::make_pair(row.file, row.slot));
                if (!added) {
                    row.duplicatefile = at->second.first;
                    row.duplicateslot = at->second.second;
                }
            }
            if (!sink(row) || (stop != nullptr && stop->load())) complete = false;
            if (!complete) break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++emitted;
            if (!complete) stopping = true;
        }
        changed.notify_all();
        if (!complete) break;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& thread : pool) thread.join();
    return complete;
}
