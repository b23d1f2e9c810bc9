#pragma once
// The help window: the help file of the chosen language set in a browser of its own, with its contents
// page, back and forward. One window for the whole program; F1 anywhere opens the topic of the window
// it is pressed in.

#include <QWidget>
#include <string>

class QTextBrowser;
class QToolButton;

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // The help file, set once at start-up.
    static void setfile(const std::string& path);
    static const std::string& file();
    // Shows the topic (an anchor of the help file; empty: its contents), making the window first
    // when there is none, beside `beside` (else the window F1 was pressed in). The window is returned
    // for tests.
    static HelpWindow* showtopic(const QString& topic, const QWidget* beside = nullptr);
    // Where a new window of `wanted` size goes: within `area` (the screen's available part), to the
    // right of the window `beside`, else to its left, else at the area's right edge; top edges level,
    // as far as the area allows; shrunk to the area when it is smaller.
    static QRect placement(const QSize& wanted, const QRect& beside, const QRect& area);
    // The window, or null when none was opened.
    static HelpWindow* window();
    // Closes the window when there is one (the main window is closing).
    static void closewindow();

    QTextBrowser* browser() const { return browser_; }

private:
    explicit HelpWindow(QWidget* parent);
    void opentopic(const QString& topic);

    QTextBrowser* browser_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    QToolButton* contents_ = nullptr;
};
