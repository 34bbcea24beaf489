// Controls: what each key does, and the end of a frame.
#include "Controls.h"

#include "Engine.h"
#include "Input.h"
#include "SceneTable.h"
#include "Screenshot.h"
#include "TimeControl.h"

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
    // With a null buffer realpath allocates the result itself, so it has to be freed here. It
    // returns null when part of the path does not exist, and the path is then kept as given.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    const std::string full = resolved;
    std::free(resolved);
    return full;
}
} // namespace

Controls controls;

bool Controls::keyDown(unsigned char key)
{
    switch (key)
    {
    case ' ': sceneTime.togglePause(); return true;
    case 'j': sceneTime.slower(); return true;
    case 'k': sceneTime.normal(); return true;
    case 'l': sceneTime.faster(); return true;
    case keyTab: windowOverlay.toggleStatus(); return true;
    case 'h': windowOverlay.toggleHelp(); return true;
    default: break;
    }
    // '0' is not a control and ends in false. Subtracting '0' turns the character into its number:
    // '3' passes 3 to planetIndex.
    if (key >= '1' && key <= '9')
    {
        // The same follow as 'n' reaching that planet, so 'n' goes on from it.
        camera.targetIndex = GE::SceneTable::planetIndex(key - '0');
        camera.following = true;
        return true;
    }
    return false;
}

bool Controls::specialDown(int key)
{
    if (key == GLUT_KEY_F1)
    {
        windowOverlay.toggleHelp();
        return true;
    }
    if (key == GLUT_KEY_F12)
    {
        // Only a request: the picture is taken in afterBloom, so pressing F12 twice before that
        // still gives one screenshot.
        screenshotPending = true;
        return true;
    }
    return false;
}

void Controls::afterBloom(int width, int height, int nowMs)
{
    if (screenshotPending)
    {
        // Cleared before the save, so a failed one is reported once and not tried again every
        // frame.
        screenshotPending = false;
        std::string error;
        const std::string path =
            Screenshot::save(absolute(screenshotFolder), width, height, std::time(nullptr), error);
        // An empty path means the save failed, and error then holds the reason.
        windowOverlay.showMessage(path.empty() ? "screenshot failed: " + error
                                               : "screenshot saved to " + path,
                                  nowMs);
    }
    windowOverlay.frameShown(nowMs);
    windowOverlay.draw(width, height, nowMs);
}
