#pragma once
// While an InterruptCatcher lives, Ctrl+C (and a termination request) only sets a flag that a playing
// program polls, so that it can stop its playing and release the notes instead of being killed.

class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    // Whether Ctrl+C came since the catcher was made.
    static bool interrupted();

private:
    void (*previousint_)(int);
    void (*previousterm_)(int);
};
