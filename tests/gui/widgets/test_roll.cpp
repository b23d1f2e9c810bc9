// The picture of a variant: its notes are drawn where the variant has them, in their track's lane and
// colour with their velocity as shade, the same from a style slot as from its variant file, and saved
// as a PNG file that appears only when written completely.
#include <QImage>
#include <QtTest>

#include <filesystem>
#include <string>

#include "gui/widgets/VariantRollView.h"
#include "keyboard/ResourcePath.h"
#include "player/VariantPicture.h"
#include "style/ExtractSlot.h"
#include "style/StyleReader.h"
#include "style/test_styleencoder_files.h"
#include "text/Texts.h"

namespace fs = std::filesystem;

namespace {

const QSize picturesize(640, 360);

// How many pixels of the column at x, between top and bottom, have exactly this colour.
int pixelsof(const QImage& image, int x, int top, int bottom, const QColor& colour) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

}  // namespace

class RollTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void notesAreWhereTheVariantHasThem();
    void aSlotAndItsVariantFileGiveTheSamePicture();
    void aPngIsWrittenWhole();
    void withoutAVariantNoNotesAreDrawn();
    void theHeadingNamesTheKey();

private:
    std::string folder_;
};

void RollTest::init() {
    Texts::choose("en");
    const auto* name = QTest::currentTestFunction();
    folder_ = std::string(TEST_TMP_DIR) + "/roll_" + name;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
}

void RollTest::notesAreWhereTheVariantHasThem() {
    // One 4/4 measure at 192 ticks a quarter: a loud kick on beat 1, a soft bass note on beat 3, a
    // guitar note on beat 4, each on its track's channel.
    VariantMidi v;
    v.timesignature(0, 4, 4).note(0, 96, 10, 36, 127).note(384, 192, 12, 40, 40).note(576, 96, 15, 72, 100);
    const std::string path = folder_ + "/v.mid";
    QVERIFY(v.write(path));
    VariantPicture picture;
    MessageList messages;
    QVERIFY(picture.load(path, messages));
    QCOMPARE(picture.measures(), 1);

    VariantRollView view;
    view.setpicture(picture);
    const QImage image = view.render(picturesize);
    const QRectF area = VariantRollView::lanesarea(picturesize);
    const double lane = area.height() / 6;
    // The middle of each note in time, and its track's lane.
    struct Expected {
        double beat;  // where in the measure (0 to 4)
        int track;
        QColor colour;
    };
    const Expected notes[] = {{0.25, 0, VariantRollView::trackcolour(0)},
                              {2.5, 2, VariantRollView::noteshade(2, 40)},
                              {3.25, 5, VariantRollView::noteshade(5, 100)}};
    for (const Expected& n : notes) {
        const int x = static_cast<int>(area.left() + area.width() * n.beat / 4);
        const int top = static_cast<int>(area.top() + lane * n.track) + 1;
        const int bottom = static_cast<int>(area.top() + lane * (n.track + 1)) - 1;
        QVERIFY2(pixelsof(image, x, top, bottom, n.colour) > 0, qPrintable(QString("track %1").arg(n.track)));
        // Nothing of it in the other lanes.
        for (int other = 0; other < 6; ++other) {
            if (other == n.track) continue;
            const int t = static_cast<int>(area.top() + lane * other) + 1;
            const int b = static_cast<int>(area.top() + lane * (other + 1)) - 1;
            QCOMPARE(pixelsof(image, x, t, b, n.colour), 0);
        }
    }
    // The soft note is paler than the loud colour of its track, the loud one is the full colour.
    QVERIFY(VariantRollView::noteshade(2, 40).lightness() > VariantRollView::trackcolour(2).lightness());
    QCOMPARE(VariantRollView::noteshade(0, 127), VariantRollView::trackcolour(0));
    // Where the bass lane has no note (beat 1.5), no bass colour at all.
    const int x = static_cast<int>(area.left() + area.width() * 1.5 / 4);
    QCOMPARE(pixelsof(image, x, static_cast<int>(area.top() + lane * 2) + 1,
                      static_cast<int>(area.top() + lane * 3) - 1, VariantRollView::noteshade(2, 40)),
             0);
}

void RollTest::aSlotAndItsVariantFileGiveTheSamePicture() {
    setresourcepath(std::string(RESOURCE_DIR) + "/outwove");
    SlotJobOptions options;
    options.prefix = folder_ + "/d_";
    SlotJobResult result;
    QVERIFY(extractslot(std::string(RESOURCE_DIR) + "/demo.sty", 0, options, result));
    for (const auto& [variation, chordvariation] : {std::pair{0, 0}, std::pair{4, 1}, std::pair{9, 1}}) {
        StyleReader reader;
        QVERIFY(reader.open(std::string(RESOURCE_DIR) + "/demo.sty", 0, variation, chordvariation));
        QVERIFY(reader.read());
        VariantPicture fromslot;
        fromslot.fromstyle(reader);
        VariantPicture fromfile;
        MessageList messages;
        QVERIFY(fromfile.load(options.prefix + variantcode(variation, chordvariation) + ".mid", messages));
        VariantRollView a;
        a.setpicture(fromslot);
        VariantRollView b;
        b.setpicture(fromfile);
        QCOMPARE(a.render(picturesize), b.render(picturesize));
    }
    setresourcepath("");
}

void RollTest::aPngIsWrittenWhole() {
    VariantMidi v;
    v.note(0, 96, 10, 36).note(192, 96, 11, 60);
    QVERIFY(v.write(folder_ + "/v.mid"));
    VariantPicture picture;
    MessageList messages;
    QVERIFY(picture.load(folder_ + "/v.mid", messages));
    VariantRollView view;
    view.setpicture(picture);
    QString error;
    QVERIFY(view.savepng(QString::fromStdString(folder_ + "/v.png"), picturesize, error));
    const QImage saved(QString::fromStdString(folder_ + "/v.png"));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), view.render(picturesize));
    // A folder that is not there: a message, and no file anywhere.
    QVERIFY(!view.savepng(QString::fromStdString(folder_ + "/missing/v.png"), picturesize, error));
    QVERIFY(!error.isEmpty());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
    QCOMPARE(files, 2);  // v.mid and v.png
}

void RollTest::withoutAVariantNoNotesAreDrawn() {
    VariantRollView view;
    view.setplaceholder("nothing here");
    QVERIFY(!view.haspicture());
    const QImage image = view.render(picturesize);
    for (int track = 0; track < 6; ++track)
        for (int x = 0; x < image.width(); x += 7)
            QCOMPARE(pixelsof(image, x, 0, image.height(), VariantRollView::trackcolour(track)), 0);
    QCOMPARE(view.accessibleDescription(), QString("nothing here"));
}

QTEST_MAIN(RollTest)
#include "test_roll.moc"

void RollTest::theHeadingNamesTheKey() {
    struct Case {
        bool signature;
        int sharpsflats, minor;
        const char* key;  // null: the heading names none
    };
    const Case cases[] = {{true, 0, 0, "C"}, {true, 3, 1, "Am"}, {true, 6, 0, "F#"},    {true, -3, 1, "D#m"},
                          {true, 5, 0, "B"}, {true, 2, 1, "Dm"}, {false, 0, 0, nullptr}};
    for (const Case& c : cases) {
        VariantMidi v;
        if (c.signature) v.keysignature(0, c.sharpsflats, c.minor);
        v.note(0, 96, 10, 36);
        QVERIFY(v.write(folder_ + "/v.mid"));
        VariantPicture picture;
        MessageList messages;
        QVERIFY(picture.load(folder_ + "/v.mid", messages));
        VariantRollView view;
        view.setpicture(picture);
        const QString heading = view.accessibleDescription();
        if (c.key == nullptr)
            QVERIFY2(!heading.contains("key"), qPrintable(heading));
        else
            QVERIFY2(heading.contains(QString("   key %1   ").arg(c.key)), qPrintable(heading));
    }
}
