// Controls: the keys on top of flying. Time (Space, j, k, l), a jump to
// each planet (1 to 9), the status line (Tab), help (h, F1) and the
// screenshot (F12). They act from the key callbacks, never through the
// table of held keys, and none of them is a key that flying uses.
#pragma once

#include "Overlay.h"

#include <string>

class Controls
{
public:
    // True when the key is one of these controls.
    bool keyDown(unsigned char key);
    bool specialDown(int key);

    // Run after the bloom has written the frame into the window and before
    // it is shown: a screenshot asked for is taken (without the overlay),
    // then the overlay is drawn.
    void afterBloom(int width, int height, int nowMs);

    bool screenshotWanted() const { return screenshotPending; }
    // Where screenshots are written; the working folder unless changed.
    void setScreenshotFolder(const std::string& folder) { screenshotFolder = folder; }
    Overlay& overlay() { return windowOverlay; }

private:
    Overlay windowOverlay;
    bool screenshotPending = false;
    std::string screenshotFolder = ".";
};

// The one set of controls of the window.
extern Controls controls;
