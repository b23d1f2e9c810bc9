// The desktop program's jobs on the maximal style (bench/MaximalStyle.h), in its real main window on the
// offscreen platform, run as a user starts them (the view's buttons, the preparation dialog's):
// - "-->" of the style's slot into its 36 variant files, from the click until the call returns, beside
//   the same job as outwove runs it, in this process (outwove's own main function, its output to
//   /dev/null), both into folders that hold the files of their previous run;
// - each case starts after the events the one before left (its repaint) have been handled;
// - how long the event loop goes without answering while a job runs: a timer every 5 ms during "-->",
//   "<--" and a preparation run (controllers removed from all 36 files), and the longest gap between
//   two of its ticks, or between the click and the first tick, or the last tick and the job's end.
// Interleaved rounds (Rounds.h), the ratio taken within each round; --rounds=N changes their number.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/MaximalStyle.h"
#include "bench/Rounds.h"
#include "cli/OutwoveMain.h"
#include "gui/app/CMainFrame.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/CVelmoraView.h"
#include "gui/app/QtDocumentHost.h"
#include "gui/dialogs/CPrepareDlg.h"
#include "text/Texts.h"

namespace fs = std::filesystem;

namespace {

constexpr int tickms = 5;

// The real host (status pane, cursor, the wait for another program) but for the boxes, which would wait
// for a user: notes are kept, a failure ends the benchmark; questions are answered yes.
class BenchHost : public DocumentHost {
public:
    void showmessage(const std::string& text) override { notes.push_back(text); }
    void showwarning(const std::string& text) override { failures.push_back(text); }
    Answer ask(const std::string&) override { return Answer::yes; }
    bool confirm(const std::string&) override { return true; }
    void setstatustext(const std::string& text) override { real->setstatustext(text); }
    void beginwaitcursor() override { real->beginwaitcursor(); }
    void endwaitcursor() override { real->endwaitcursor(); }
    void beginlockwait(const std::string& file, std::function<void()> cancel) override {
        real->beginlockwait(file, std::move(cancel));
    }
    void endlockwait() override { real->endlockwait(); }

    std::unique_ptr<QtDocumentHost> real;  // over the frame, once it is there
    std::vector<std::string> notes;
    std::vector<std::string> failures;
};

struct Desktop {
    explicit Desktop(CVelmoraApp& app) : frame(app, &host) { host.real = std::make_unique<QtDocumentHost>(frame); }
    BenchHost host;
    CMainFrame frame;
};

// Milliseconds of `work`, and the longest time the event loop did not answer meanwhile.
struct Timing {
    double ms = 0;
    double longestgap = 0;
};

Timing timed(const std::function<void()>& work) {
    // What the case before left to do (the repaint of what it changed) is done before the timing starts.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QElapsedTimer clock;
    double last = 0;
    double longest = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start(tickms);
    clock.start();
    work();
    const double end = double(clock.nsecsElapsed()) / 1e6;
    ticks.stop();
    return {end, std::max(longest, end - last)};
}

// outwove's main function in this process, its output to /dev/null.
bool outwove(const std::vector<std::string>& args) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = dup(1);
    const int err = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int status = outwovemain(int(argv.size()) - 1, argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    close(null);
    return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 21;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const Style style = makestyle(4, "desktop");
    if (!style.ok) {
        std::fprintf(stderr, "bench_desktop: the maximal style could not be packed\n");
        return 1;
    }
    fs::create_directories(style.dir + "/gui");
    fs::create_directories(style.dir + "/cli");
    const std::string guiprefix = style.dir + "/gui/max";
    const std::string cliprefix = style.dir + "/cli/max";

    Texts::choose("en");
    CVelmoraApp app(QString::fromStdString(style.dir + "/velmora.ini"));
    app.InitInstance(bin("velmora"));
    app.setmidiprefix(0, guiprefix);
    Desktop desktop(app);
    CMainFrame& frame = desktop.frame;
    frame.show();
    CVelmoraDoc& document = frame.document();
    if (!document.OnOpenDocument(style.sty)) {
        std::fprintf(stderr, "bench_desktop: %s could not be opened\n", style.sty.c_str());
        return 1;
    }
    CVelmoraView& view = frame.view();
    // The variant files "<--" packs; the preparation works on a copy of them, so that the other cases
    // find their files as their last run left them.
    view.tomidibutton(0)->click();
    const std::string prepprefix = style.dir + "/prep/max";
    fs::create_directories(style.dir + "/prep");
    for (int v = 0; v < stylevariants; ++v) {
        const std::string code = variantcode(indexvariation(v), indexchordvariation(v)) + ".mid";
        fs::copy_file(guiprefix + code, prepprefix + code, fs::copy_options::overwrite_existing);
    }
    CPrepareDlg prepare(document, prepprefix, &frame);

    struct Case {
        std::string name;
        std::function<Timing()> run;
    };
    const std::vector<Case> cases = {
        {"outwove", [&] { return timed([&] {
                              outwove({"outwove", "-output", cliprefix, style.sty});
                          }); }},
        {"-->", [&] { return timed([&] { view.tomidibutton(0)->click(); }); }},
        {"<--", [&] { return timed([&] { view.tostylebutton(0)->click(); }); }},
        {"prepare", [&] { return timed([&] { prepare.removecontrollers(); }); }},

    };
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> gaps;
    std::vector<double> ratios;
    // One warm-up round, which also leaves every folder with the files of a previous run; odd rounds go
    // through the cases backwards.
    for (int round = -1; round < rounds; ++round) {
        std::map<std::string, double> thisround;
        for (size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[round % 2 != 0 ? cases.size() - 1 - k : k];
            desktop.host.notes.clear();
            const Timing t = c.run();
            if (!desktop.host.failures.empty()) {
                std::fprintf(stderr, "bench_desktop: %s failed: %s\n", c.name.c_str(),
                             desktop.host.failures[0].c_str());
                return 1;
            }
            // A note after the warm-up says the case did not find its files as its last run left them.
            if (round >= 0 && !desktop.host.notes.empty())
                std::fprintf(stderr, "bench_desktop: %s noted: %s\n", c.name.c_str(), desktop.host.notes[0].c_str());
            if (round < 0) continue;
            times[c.name].push_back(t.ms);
            gaps[c.name].push_back(t.longestgap);
            thisround[c.name] = t.ms;
        }
        if (round >= 0) ratios.push_back(thisround["-->"] / thisround["outwove"]);
    }
    // The two sides did the same work.
    for (int v = 0; v < stylevariants; ++v) {
        const std::string code = variantcode(indexvariation(v), indexchordvariation(v));
        if (!fs::exists(guiprefix + code + ".mid") || !fs::exists(cliprefix + code + ".mid")) {
            std::fprintf(stderr, "bench_desktop: variant file %s missing\n", code.c_str());
            return 1;
        }
    }

    std::printf("\nThe desktop program's jobs on the maximal style (%lld bytes), offscreen: medians of %d "
                "interleaved rounds [middle half] (range)\n",
                (long long)style.bytes, rounds);
    std::printf("| %-34s | %-24s | %-14s | %s\n", "case", "ms", "range", "longest event-loop gap, ms (range)");
    const std::map<std::string, std::string> labels = {{"outwove", "outwove in-process, same job"},
                                                       {"-->", "\"-->\" of the slot"},
                                                       {"<--", "\"<--\" of the slot"},
                                                       {"prepare", "preparation run (controllers)"}};
    double worstgap = 0;
    for (const Case& c : cases) {
        const Spread t = spreadof(times[c.name]);
        const Spread g = spreadof(gaps[c.name]);
        if (c.name != "outwove") worstgap = std::max(worstgap, g.high);
        std::printf("| %-34s | %-24s | %-14s | %s\n", labels.at(c.name).c_str(), spreadtext(t).c_str(),
                    rangetext(t).c_str(),
                    c.name == "outwove" ? "- (no event loop)"
                                        : (spreadtext(g, "%.1f") + " (" + rangetext(g, "%.1f") + ")").c_str());
    }
    const Spread r = spreadof(ratios);
    std::printf("\"-->\" vs outwove in-process: %s (%s)  (target <= 1.5: %s)\n", spreadtext(r).c_str(),
                rangetext(r).c_str(), r.median <= 1.5 ? "met" : "NOT met");
    std::printf("longest event-loop gap while a job runs, over all rounds: %.1f ms  (target <= 50: %s)\n", worstgap,
                worstgap <= 50 ? "met" : "NOT met");
    return 0;
}
