// WindowSize: how large a window and its render targets can be here.
//
// X takes no window wider or higher than 65535 pixels and the driver no
// render target beyond its own limit; a configured size past either gives a
// protocol error, a black window or a crash inside the driver. The window is
// therefore fitted to the screen, then to the driver, and every render target
// to the driver.
#pragma once

struct WindowSize
{
    int width;
    int height;
};

// The configured size reduced to at most the screen (when known) on each axis and, when
// largestSide is positive, to at most largestSide. A side that is not
// positive stays as it is: the window library picks a size of its own.
WindowSize fitWindowSize(WindowSize wanted, WindowSize screen, int largestSide);

// The largest side a render target, and so the window, can have with the
// current context: the least of the texture, renderbuffer and viewport limits.
int largestTargetSide();
