// Controls: the keys on top of flying, and the end of every frame. Time
// (Space, j, k, l), the render scale ([, ]), orbit lines (o) and names
// (p), the status line (Tab), help (h, F1), the screenshot (F12),
// recording the flight (r) and a keyframe dropped into a camera path (m),
// as the key table binds them, and while a playback flies the camera,
// Space pausing it. None of them is a key that flying uses; the engine
// hands them over after its camera has taken its own.
#pragma once

#include "flight/FlightRecorder.h"
#include "gengine/engine/FrameObserver.h"
#include "gengine/engine/KeyTable.h"
#include "path/KeyframeRecorder.h"
#include "screen/Overlay.h"

#include <string>
#include <vector>

class Playback;
class ScaleControl;
class SceneMarks;
class TimeControl;

class Controls : public FrameObserver
{
public:
    // The keys act on the bodies' clock, the render scale and the scene's
    // marks they are handed.
    Controls(TimeControl& time, ScaleControl& scale, SceneMarks& marks,
             std::vector<std::string> fontFiles = TextRenderer::defaultFontFiles());

    void keyDown(unsigned char key) override;
    void keyUp(unsigned char key) override;
    void specialDown(int key) override;
    void specialUp(int key) override;

    // The bloom has written the frame into the window and it is not shown
    // yet: a screenshot asked for is taken (without the overlay), a
    // recording started or stopped, the frame recorded, then the overlay
    // is drawn. A picture that has stayed slow at full scale says once how
    // to make it fluid.
    void frameDrawn(const FrameStatus& status) override;
    // A recording running is closed with every frame in it.
    void ending() override;

    static const char* const slowHint;
    static const int slowFps = 15;
    static const int slowForMs = 5000;

    bool screenshotWanted() const { return screenshotPending; }
    bool recording() const { return recorder.recording(); }
    // Where screenshots and flights are written; the working folder unless
    // changed. Taken as a full path when set, so that messages name it in
    // full even once the folder has gone; "" refuses every screenshot.
    void setScreenshotFolder(const std::string& folder);
    Overlay& overlay() { return windowOverlay; }
    // The playback flying the camera, if any: Space pauses it while it
    // does, and the status messages tell of it.
    void setPlayback(Playback* played) { playback = played; }

private:
    // What a key does here, from the key table.
    void act(KeyAction action);
    void watchFrameRate(const FrameStatus& status);
    void dropKeyframe(const FrameStatus& status);
    void tellPlayback(const FrameStatus& status);
    void takeScreenshot(const FrameStatus& status);

    TimeControl& sceneTime;
    ScaleControl& renderScale;
    SceneMarks& sceneMarks;
    Overlay windowOverlay;
    int slowSinceMs = -1;
    bool slowHintGiven = false;
    bool screenshotPending = false;
    bool recordingToggled = false;
    Flight::FlightRecorder recorder;
    bool keyframeWanted = false;
    CameraPaths::KeyframeRecorder keyframes;
    Playback* playback = nullptr;
    std::string screenshotFolder;
};
