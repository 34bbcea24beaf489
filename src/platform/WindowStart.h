// WindowStart: how every program of the project gets its window, context
// and extension loader: glutInit, a window (or full-screen game mode),
// then GLEW.
#pragma once

#include "platform/WindowSize.h"

#include <string>

struct WindowStart
{
    int width = 0;
    int height = 0;
    int x = 10;
    int y = 10;
    // Game mode at width x height, 32 bits, 60 Hz, instead of a window.
    bool fullScreen = false;
    // A window no larger than the screen (the program; the tools may draw
    // pictures larger than the screen they run on).
    bool fitToScreen = false;
    // Told of each reduction of the window: the size asked for, the size
    // made and what limited it ("screen" or "driver").
    void (*reduced)(WindowSize asked, WindowSize made, const char* limit) = nullptr;
    // Told when full screen was asked for but the display cannot change its
    // mode, with the size of the full-screen window made instead.
    void (*windowedFullScreen)(WindowSize asked, WindowSize made) = nullptr;

    // glutInit with the arguments; it may take out the options it knows.
    static void initLibrary(int& argc, char** argv);
    // The window titled "Velmora", or game mode (a full-screen window where
    // the display cannot change its mode), then glewInit. True when the
    // context offers OpenGL 2.0 with framebuffer objects. A window is never larger than the
    // driver's render targets (past them a black window or a crash inside
    // the driver), nor with fitToScreen than the screen (X refuses sides past
    // 65535).
    bool open() const;
    // Both steps in a row.
    bool open(int& argc, char** argv) const;
    // What the current context lacks of OpenGL 2.0 with framebuffer
    // objects: "OpenGL 2.0" (also with no context at all), else the missing
    // extension's name, else empty.
    static std::string lacking();

private:
    void openFullScreenWindow() const;
    WindowSize reduce(WindowSize asked, WindowSize screen, int largestSide,
                      const char* limit) const;
};
