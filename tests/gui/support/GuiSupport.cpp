/*
 * Lets GUI tests run without a user: the document's host, the program's dialogs and the modal
 * dialogs are replaced by objects that log each request and answer from queues the test fills
 * beforehand. DocumentFixture puts these together with an app and a document in a scratch folder,
 * and takes them down in reverse. The remaining helpers press buttons, read and patch files, make
 * writes fail, and search windows for unnamed controls and missing texts.
 */
#include "support/GuiSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/FileOps.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "text/Texts.h"

// Answers are used up front first. With none queued it answers cancel, so a question the test did
// not expect shows in the log and does not block the run.
DocumentHost::Answer RecordingHost::ask(const std::string& text) {
    questions.push_back(text);
    if (answers.empty()) return Answer::cancel;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

// Works like ask, from a queue of its own; an unexpected confirmation is declined.
bool RecordingHost::confirm(const std::string& text) {
    confirmations.push_back(text);
    if (confirmanswers.empty()) return false;
    const bool answer = confirmanswers.front();
    confirmanswers.pop_front();
    return answer;
}

// waiting counts the cursors now in force and must be back at 0 in enddocument; waitcursors only
// grows and tells how often one was shown.
void RecordingHost::beginwaitcursor() {
    ++waiting;
    ++waitcursors;
}

// Forgets what was recorded but keeps the queued answers and the cursor counts.
void RecordingHost::clear() {
    messages.clear();
    questions.clear();
    confirmations.clear();
    statuses.clear();
}

// Logs the request even if no answer is left. An empty string then stands for a cancelled file
// dialog.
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

// An empty optional in the queue cancels this one call and leaves name as it was. initstyle draws
// on the same queue, so its answers must be queued in the order of the calls.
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

// Leaves the document alone; propertiesok decides the answer for this and for midiproperties.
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

// Removes what an earlier run left under that name, so a test starts with an empty folder.
std::string scratchfolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(TEST_TMP_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string resourcefile(const std::string& name) {
    return std::string(RESOURCE_DIR) + "/" + name;
}

// A file that cannot be opened gives an empty string, not an error.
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

// The settings file lies in the test's own folder. With slotprefixes each slot gets its own prefix
// there, slot 0 for example sty1_.
std::unique_ptr<CVelmoraApp> scratchapp(const std::string& folder, bool slotprefixes, const std::string& settings) {
    auto app = std::make_unique<CVelmoraApp>(QString::fromStdString(folder + "/" + settings));
    app->InitInstance(programpath());
    if (slotprefixes)
        for (int slot = 0; slot < styleslots; ++slot)
            app->setmidiprefix(slot, folder + "/sty" + std::to_string(slot + 1) + "_");
    return app;
}

// Defined here, where the app and the document are complete types, as deleting them through
// unique_ptr requires.
DocumentFixture::~DocumentFixture() = default;

// The host and dialogs are reset before the document is built, since it is handed references to
// them. The test function's name is part of the folder, which keeps tests apart.
void DocumentFixture::startdocument(const std::string& name, bool slotprefixes, const std::string& settings) {
    Texts::choose("de");
    folder_ = scratchfolder(name + QTest::currentTestFunction());
    host_ = RecordingHost();
    dialogs_ = AnsweringDialogs();
    app_ = scratchapp(folder_, slotprefixes, settings);
    doc_ = std::make_unique<CVelmoraDoc>(*app_, host_, dialogs_);
}

void DocumentFixture::enddocument() {
    QCOMPARE(host_.waiting, 0);
    // The document was built on the app, so it goes first.
    doc_.reset();
    app_.reset();
}

ScriptedAnswers::ScriptedAnswers() {
    DialogAnswers::set(this);
}

// Unregisters itself, so that no later dialog is sent to a destroyed object.
ScriptedAnswers::~ScriptedAnswers() {
    DialogAnswers::set(nullptr);
}

// Shows the dialog without an event loop of its own; the handler runs at once and closes it. The
// handler is copied and taken off the queue before the call, so a dialog it opens gets the next
// one. A dialog still open afterwards is rejected.
int ScriptedAnswers::run(QDialog& dialog) {
    opened.push_back(dialog.objectName());
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!dialogs.empty()) {
        const std::function<void(QDialog&)> handler = dialogs.front();
        dialogs.pop_front();
        handler(dialog);
    }
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

QString ScriptedAnswers::file(const FileRequest& request) {
    requests.push_back(request);
    if (files.empty()) return QString();
    const QString answer = files.front();
    files.pop_front();
    return answer;
}

void pressok(QDialog& dialog) {
    QPushButton* ok = dialog.findChild<QPushButton*>("ok");
    if (ok != nullptr) ok->click();
}

// A dialog without a visible cancel button is rejected directly.
void presscancel(QDialog& dialog) {
    QPushButton* cancel = dialog.findChild<QPushButton*>("cancel");
    if (cancel != nullptr && cancel->isVisible())
        cancel->click();
    else
        dialog.reject();
}

// Rewrites the whole file with one byte changed; an offset past the end throws instead of making
// the file longer.
void patchbyte(const std::string& path, long offset, int value) {
    std::string bytes = readbytes(path);
    bytes.at(static_cast<size_t>(offset)) = static_cast<char>(value);
    writebytes(path, bytes);
}

// The cast keeps bytes above 127 positive: 200 stays 200 and does not become -56.
int filebyte(const std::string& path, long offset) {
    return static_cast<unsigned char>(readbytes(path).at(static_cast<size_t>(offset)));
}

// Root may write in spite of the file mode, so for root a write failure is armed in FileOps as
// well.
void makereadonly(const std::string& path) {
    chmod(path.c_str(), 0444);
    if (geteuid() == 0) FileOps::failat(1, FileOps::writeop, true);
}

// Disarms the failure only; the file keeps its read-only mode.
void writesallowed() {
    FileOps::disarm();
}

QStringList unnamedwidgets(QWidget* window) {
    QStringList unnamed;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (widget->objectName().startsWith("qt_") || qobject_cast<QScrollBar*>(widget) != nullptr) continue;
        // The pieces of Qt's own composite widgets (a list's popup) are named by them.
        bool inside = false;
        // Climbs from the widget to the window and skips it if a combo box lies on the way.
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
            inside = inside || qobject_cast<QComboBox*>(up) != nullptr;
        if (inside) continue;
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget) ||
                             qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QAbstractScrollArea*>(widget) ||
                             widget->isWindow();
        if (!control) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible == nullptr || accessible->text(QAccessible::Name).isEmpty())
            unnamed << QString(widget->metaObject()->className()) + " " + widget->objectName();
    }
    return unnamed;
}

QStringList missingtexts(QWidget* window) {
    QStringList missing;
    QList<QObject*> objects = window->findChildren<QObject*>();
    objects.prepend(window);
    // Finds a hash followed by a dotted lower-case key, such as #dialog.maxchars. The dot is
    // required, so a chord name like C#m does not match.
    static const QRegularExpression gap("#[a-z0-9]+(\\.[a-z0-9]+)+");
    for (QObject* object : objects) {
        QStringList texts;
        if (auto* widget = qobject_cast<QWidget*>(object))
            texts << widget->windowTitle() << widget->accessibleName() << widget->whatsThis() << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(object)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(object)) texts << button->text();
        if (auto* combo = qobject_cast<QComboBox*>(object))
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        for (const QString& text : texts)
            if (gap.match(text).hasMatch()) missing << object->objectName() + ": " + text;
    }
    return missing;
}
