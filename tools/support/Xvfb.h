// Xvfb: a private virtual display for tests that need a window.
//
// Nothing assumes a display exists: every test process that opens a window
// starts its own server and points DISPLAY at it.
#pragma once

#include <string>
#include <sys/types.h>

class Xvfb
{
public:
    // Starts "Xvfb -displayfd" with one screen of the given size.
    explicit Xvfb(int width = 1920, int height = 1200);
    ~Xvfb();

    // ":N", or empty when the server could not be started.
    const std::string& display() const { return name; }
    // Points this process's DISPLAY at the server.
    void exportDisplay() const;

    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

private:
    pid_t pid = -1;
    std::string name;
};
