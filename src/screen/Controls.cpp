// Controls: what each key does, and the end of a frame.
#include "screen/Controls.h"

#include "gengine/TimeControl.h"
#include "screen/Screenshot.h"

#include <GL/freeglut.h>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace
{
const unsigned char keyTab = 9;

// The folder as a person would find it again.
std::string absolute(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    const std::string full = resolved;
    std::free(resolved);
    return full;
}
} // namespace

Controls::Controls(TimeControl& time, std::vector<std::string> fontFiles)
    : sceneTime(time), windowOverlay(std::move(fontFiles)), screenshotFolder(absolute("."))
{
}

void Controls::setScreenshotFolder(const std::string& folder)
{
    screenshotFolder = folder.empty() ? "" : absolute(folder);
}

void Controls::keyDown(unsigned char key)
{
    switch (key)
    {
    case ' ': sceneTime.togglePause(); break;
    case 'j': sceneTime.slower(); break;
    case 'k': sceneTime.normal(); break;
    case 'l': sceneTime.faster(); break;
    case keyTab: windowOverlay.toggleStatus(); break;
    case 'h': windowOverlay.toggleHelp(); break;
    default: break;
    }
}

void Controls::keyUp(unsigned char) {}

void Controls::specialDown(int key)
{
    if (key == GLUT_KEY_F1)
        windowOverlay.toggleHelp();
    if (key == GLUT_KEY_F12)
        screenshotPending = true;
}

void Controls::specialUp(int) {}

void Controls::frameDrawn(const FrameStatus& status)
{
    if (screenshotPending)
    {
        screenshotPending = false;
        std::string error = "no folder to keep it in";
        const std::string path = screenshotFolder.empty()
                                     ? ""
                                     : Screenshot::save(screenshotFolder, status.width, status.height,
                                                        std::time(nullptr), error);
        windowOverlay.showMessage(path.empty() ? "screenshot failed: " + error
                                               : "screenshot saved to " + path,
                                  status.nowMs);
    }
    windowOverlay.draw(status);
}
