// WindowStart: how every program of the project gets its window, context
// and extension loader: glutInit, a window (or full-screen game mode),
// then GLEW.
#pragma once

struct WindowStart
{
    int width = 0;
    int height = 0;
    int x = 10;
    int y = 10;
    // Game mode at width x height, 32 bits, 60 Hz, instead of a window.
    bool fullScreen = false;

    // glutInit with the arguments; it may take out the options it knows.
    static void initLibrary(int& argc, char** argv);
    // The window titled "Velmora", or game mode, then glewInit. True when
    // the context offers OpenGL 2.0.
    bool open() const;
    // Both steps in a row.
    bool open(int& argc, char** argv) const;
};
