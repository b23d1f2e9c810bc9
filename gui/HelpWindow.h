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
    // when there is none. The window is returned for tests.
    static HelpWindow* showtopic(const QString& topic);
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
