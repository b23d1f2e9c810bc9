/*
 * Shows the help file in a single window that is reused from topic to topic. showtopic creates the
 * window when none is open, or gives an open one the right parent, and then opentopic loads the
 * file and jumps to the topic. The path and the window pointer live in function statics, so
 * setfile has to come before showtopic; without a readable file the window shows a message
 * instead.
 */
#include "gui/widgets/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/UiText.h"

namespace {

std::string& helpfile() {
    static std::string path;
    return path;
}

// The window deletes itself on close, and the QPointer then turns null, which is how showtopic
// knows that it must build a new one.
QPointer<HelpWindow>& current() {
    static QPointer<HelpWindow> window;
    return window;
}

QToolButton* makebutton(QWidget* parent, const char* key, const char* name) {
    auto* button = new QToolButton(parent);
    button->setText(uitext(key));
    button->setAccessibleName(plaintext(uitext(key)));
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

void HelpWindow::setfile(const std::string& path) {
    helpfile() = path;
}

const std::string& HelpWindow::file() {
    return helpfile();
}

HelpWindow* HelpWindow::window() {
    return current().data();
}

void HelpWindow::closewindow() {
    if (current()) current()->close();
}

QRect HelpWindow::placement(const QSize& wanted, const QRect& beside, const QRect& area) {
    // Bounding the size to the area also keeps the clamp below valid, as its lower limit can then
    // not exceed the upper one.
    const QSize size = wanted.boundedTo(area.size());
    // The right side is tried first, then the left, then the area's right edge. On an area 1920
    // wide starting at 0, a 720 wide window beside one spanning 900 to 1799 would start at 1800
    // and not fit, so it goes to 900 - 720 = 180.
    int x = beside.right() + 1;
    if (x + size.width() - 1 > area.right()) x = beside.left() - size.width();
    if (x < area.left()) x = area.right() - size.width() + 1;
    const int y = std::clamp(beside.top(), area.top(), area.bottom() - size.height() + 1);
    return QRect(QPoint(x, y), size);
}

HelpWindow* HelpWindow::showtopic(const QString& topic, const QWidget* beside) {
    // While a dialog is open every other window is blocked: the help then belongs to that dialog, so
    // that it can be read and scrolled (it closes with the dialog).
    QWidget* modal = QApplication::activeModalWidget();
    // Qt::Window has to be passed again, since a plain setParent would make the help a child drawn
    // inside the dialog. Changing the parent also hides the window; the show below brings it back.
    if (current() && current()->parentWidget() != modal) current()->setParent(modal, Qt::Window);
    const bool fresh = !current();
    if (fresh) current() = new HelpWindow(modal);
    HelpWindow* window = current().data();
    if (beside == nullptr) beside = modal != nullptr ? modal : QApplication::activeWindow();
    if (fresh && beside != nullptr) {
        // The frame the window manager adds counts as well: what it adds to the main window, it adds here.
        const QRect outer = beside->frameGeometry();
        // move takes the corner of the frame, but resize takes the size without it. With a frame
        // adding 16 by 39, a 720 by 600 window is placed as 736 by 639 and then resized to 720 by
        // 600.
        const QSize frame = outer.size() - beside->geometry().size();
        const QRect area = beside->screen()->availableGeometry();
        const QRect place = placement(window->size() + frame, outer, area);
        window->resize(place.size() - frame);
        window->move(place.topLeft());
    }
    window->opentopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, whether the help is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName("helpwindow");
    setWindowTitle(uitext("helpwindow.caption"));
    setAccessibleName(uitext("helpwindow.caption"));
    back_ = makebutton(this, "helpwindow.back", "helpback");
    forward_ = makebutton(this, "helpwindow.forward", "helpforward");
    contents_ = makebutton(this, "helpwindow.contents", "helpcontents");
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("helptext");
    browser_->setAccessibleName(uitext("helpwindow.caption"));
    browser_->setOpenExternalLinks(true);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents_, &QToolButton::clicked, this, [this] { opentopic(QString()); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    resize(720, 600);
}

void HelpWindow::opentopic(const QString& topic) {
    const QString path = qtext(helpfile());
    if (path.isEmpty() || !QFileInfo(path).isReadable()) {
        browser_->setPlainText(uiformat("helpwindow.missing", {stdtext(path)}));
        return;
    }
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // An empty topic, as the contents button sends, leaves the fragment off and addresses the file
    // as a whole.
    if (!topic.isEmpty()) url.setFragment(topic);
    browser_->setSource(url);
    if (!topic.isEmpty()) browser_->scrollToAnchor(topic);
}
