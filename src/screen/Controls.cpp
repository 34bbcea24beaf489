// Controls: what each key does, and the end of a frame.
#include "screen/Controls.h"

#include "scale/ScaleControl.h"
#include "marks/SceneMarks.h"
#include "gengine/engine/TimeControl.h"
#include "screen/Playback.h"
#include "screen/Screenshot.h"

#include <climits>
#include <cstdlib>
#include <ctime>

namespace
{
// The folder as a person would find it again.
std::string absolute(const std::string& path)
{
    // Given a null buffer, realpath allocates the result itself, so it must be freed here. It
    // fails for a path that does not exist, and the path is then kept as it was given.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    const std::string full = resolved;
    std::free(resolved);
    return full;
}
// What a recording keeps of a frame.
Flight::FlightFrame flightFrame(const FrameStatus& status, const SceneMarks& marks)
{
    Flight::FlightFrame frame;
    frame.ms = status.nowMs;
    frame.eye = {status.eye[0], status.eye[1], status.eye[2]};
    frame.centre = {status.centre[0], status.centre[1], status.centre[2]};
    frame.following = status.following;
    frame.body = status.targetIndex;
    frame.paused = status.paused;
    frame.rateSteps = status.rateSteps;
    frame.rateFrames = status.rateFrames;
    frame.steps = status.sceneSteps;
    frame.orbits = marks.orbitsShown();
    frame.names = marks.namesShown();
    // An empty date text is what says that no sky date is shown; dropKeyframe uses the same test.
    frame.dated = !status.skyDate.empty();
    frame.skyDays = status.skyDays;
    frame.skyRate = status.skyRate;
    return frame;
}
} // namespace

const char* const Controls::slowHint = "slow? [ lowers the render scale; --render-scale auto keeps it fluid";

// The screenshot folder starts as the working directory, resolved now, so a later change of
// directory does not move it.
Controls::Controls(TimeControl& time, ScaleControl& scale, SceneMarks& marks,
                   std::vector<std::string> fontFiles)
    : sceneTime(time), renderScale(scale), sceneMarks(marks), windowOverlay(std::move(fontFiles)),
      screenshotFolder(absolute("."))
{
}

void Controls::setScreenshotFolder(const std::string& folder)
{
    // An empty folder stays empty and means that nothing may be written: screenshots, recordings
    // and keyframes each test for it and report a failure.
    screenshotFolder = folder.empty() ? "" : absolute(folder);
}

void Controls::keyDown(unsigned char key)
{
    act(KeyTable::ofCharacter(key).action);
}

void Controls::keyUp(unsigned char) {}

void Controls::specialDown(int key)
{
    act(KeyTable::ofSpecial(key).action);
}

void Controls::specialUp(int) {}

// Most actions take effect at once. Recording, screenshot and keyframe only raise a flag here,
// because they need the status of a drawn frame; frameDrawn carries them out.
void Controls::act(KeyAction action)
{
    switch (action)
    {
    case KeyAction::Pause:
        // Pause goes to the playback only while it steers; otherwise, or with no playback set, it
        // stops the scene's own time.
        if (playback != nullptr && playback->steering())
            playback->togglePause();
        else
            sceneTime.togglePause();
        break;
    case KeyAction::TimeSlower: sceneTime.slower(); break;
    case KeyAction::TimeNormal: sceneTime.normal(); break;
    case KeyAction::TimeFaster: sceneTime.faster(); break;
    case KeyAction::SkyNow: sceneTime.showSky(Sky::SkyTime::now()); break;
    case KeyAction::ToggleStatus: windowOverlay.toggleStatus(); break;
    case KeyAction::ToggleHelp: windowOverlay.toggleHelp(); break;
    case KeyAction::ScaleDown: renderScale.stepDown(); break;
    case KeyAction::ScaleUp: renderScale.stepUp(); break;
    // This flag flips where the two below are set: two presses before the next frame cancel out,
    // while two presses for a screenshot give one picture.
    case KeyAction::Record: recordingToggled = !recordingToggled; break;
    case KeyAction::ToggleOrbits: sceneMarks.toggleOrbits(); break;
    case KeyAction::ToggleNames: sceneMarks.toggleNames(); break;
    case KeyAction::Screenshot: screenshotPending = true; break;
    case KeyAction::Keyframe: keyframeWanted = true; break;
    default: break; // the camera's
    }
}

void Controls::ending()
{
    // The error is dropped, since there is no frame status here to show a message with.
    std::string ignored;
    recorder.stop(ignored);
}

void Controls::takeScreenshot(const FrameStatus& status)
{
    // This text stands when the folder is empty and save is never called. An empty path is the
    // sign of failure in both cases.
    std::string error = "no folder to keep it in";
    const std::string path = screenshotFolder.empty()
                                 ? ""
                                 : Screenshot::save(screenshotFolder, status.width, status.height,
                                                    std::time(nullptr), error);
    windowOverlay.showMessage(path.empty() ? "screenshot failed: " + error
                                           : "screenshot saved to " + path,
                              status.nowMs);
}

// The order matters. Requests are handled first and the overlay is drawn last, so their messages
// are handed over before the drawing. A recording is switched before the frame is added: the frame
// that starts it is its first, and the frame that stops it is left out.
void Controls::frameDrawn(const FrameStatus& status)
{
    watchFrameRate(status);
    tellPlayback(status);
    if (keyframeWanted)
    {
        // Cleared before the attempt, so a keyframe that fails is reported once and not tried
        // again on every frame.
        keyframeWanted = false;
        dropKeyframe(status);
    }
    if (recordingToggled)
    {
        recordingToggled = false;
        std::string error;
        if (recorder.recording())
            windowOverlay.showMessage(recorder.stop(error) ? "flight saved to " + recorder.path()
                                                           : "recording failed: " + error,
                                      status.nowMs);
        else if (screenshotFolder.empty())
            windowOverlay.showMessage("recording failed: no folder to write into", status.nowMs);
        else if (recorder.start(screenshotFolder, std::time(nullptr), status.width,
                                status.height, error))
            windowOverlay.showMessage("recording to " + recorder.path(), status.nowMs);
        else
            windowOverlay.showMessage("recording failed: " + error, status.nowMs);
    }
    // A copy, because the recording fields are filled in below for the overlay alone; the caller's
    // status is const.
    FrameStatus shown = status;
    if (recorder.recording())
    {
        std::string error;
        // Adding a frame can move the recorder to another file, so the path and the dated state
        // are read beforehand to compare with afterwards.
        const std::string before = recorder.path();
        const bool wasDated = recorder.dated();
        if (recorder.add(flightFrame(status, sceneMarks), error))
        {
            // An unchanged dated state leaves only a full file as the reason. Going from undated
            // to dated gives "begins", the reverse "ends". The text is used only if the path
            // changed as well.
            const char* const why = recorder.dated() == wasDated ? "a flight's longest file is full"
                                    : recorder.dated()           ? "the sky of a date begins"
                                                                 : "the sky of a date ends";
            if (recorder.path() != before)
                windowOverlay.showMessage(std::string(why) + ": recording goes on in " +
                                              recorder.path(),
                                          status.nowMs);
            shown.recording = true;
            shown.recordedMs = static_cast<int>(recorder.elapsedMs(status.nowMs));
        }
        else
            windowOverlay.showMessage("recording stopped: " + error, status.nowMs);
    }
    // A null pointer tells the overlay that names are hidden.
    const std::vector<GE::BodySight>* names =
        sceneMarks.namesShown() ? &sceneMarks.sights() : nullptr;
    if (!screenshotPending)
    {
        windowOverlay.draw(shown, names);
        return;
    }
    // The picture as the window shows it, names and all, less the status
    // line, the messages and the help.
    screenshotPending = false;
    // The picture is taken from inside the drawing, through this callback. It holds status by
    // reference, so it must not be kept beyond this call.
    windowOverlay.draw(shown, names, [this, &status] { takeScreenshot(status); });
}

void Controls::dropKeyframe(const FrameStatus& status)
{
    if (screenshotFolder.empty())
    {
        windowOverlay.showMessage("keyframe failed: no folder to write into", status.nowMs);
        return;
    }
    // The view takes the same values a recorded frame does, but with the picture's size in place
    // of the orbits and names shown.
    CameraPaths::LiveView view;
    view.nowMs = status.nowMs;
    for (int i = 0; i < 3; ++i)
    {
        view.eye[i] = static_cast<double>(status.eye[i]);
        view.centre[i] = static_cast<double>(status.centre[i]);
    }
    view.following = status.following;
    view.body = status.targetIndex;
    view.paused = status.paused;
    view.rateSteps = status.rateSteps;
    view.rateFrames = status.rateFrames;
    view.sceneSteps = status.sceneSteps;
    view.dated = !status.skyDate.empty();
    view.skyDays = status.skyDays;
    view.skyRate = status.skyRate;
    view.width = status.width;
    view.height = status.height;
    std::string error;
    // Keyframes that were written have a number above zero; zero or less means failure, with the
    // reason in error.
    const int number = keyframes.drop(view, screenshotFolder, std::time(nullptr), error);
    windowOverlay.showMessage(number > 0 ? "keyframe " + std::to_string(number) + " (" +
                                               (view.following ? "beside " + status.body
                                                               : std::string("free view")) +
                                               ") written to " + keyframes.path()
                                         : "keyframe failed: " + error,
                              status.nowMs);
}

void Controls::tellPlayback(const FrameStatus& status)
{
    if (playback == nullptr)
        return;
    // Asked once for each drawn frame, so at most one playback message is shown per frame.
    switch (playback->takeEvent())
    {
    case Playback::Event::Started:
        windowOverlay.showMessage("playing: Space pauses, a flying key takes the camera",
                                  status.nowMs);
        break;
    case Playback::Event::Paused:
        windowOverlay.showMessage("playback paused: Space goes on", status.nowMs);
        break;
    case Playback::Event::Resumed:
        windowOverlay.showMessage("playing", status.nowMs);
        break;
    case Playback::Event::Ended:
        windowOverlay.showMessage("end of the playback: the camera is yours", status.nowMs);
        break;
    case Playback::Event::HandedBack:
        windowOverlay.showMessage("playback left: the camera is yours", status.nowMs);
        break;
    case Playback::Event::None:
        break;
    }
}

void Controls::watchFrameRate(const FrameStatus& status)
{
    // A negative rate does not count as slow. The hint is also pointless when the scale is already
    // below 1 or automatic, as it advises just those two things.
    const bool slow = status.fps >= 0 && status.fps < slowFps && status.renderScale >= 1.0f &&
                      !status.automaticScale;
    // One frame that is not slow starts the wait over, so the slowness must be unbroken. Once the
    // hint has been given, every later call ends here.
    if (!slow || slowHintGiven)
    {
        slowSinceMs = -1;
        return;
    }
    // -1 means no wait is running. If slowness is first seen at 10000 ms, the hint comes with the
    // first frame at or after 10000 + slowForMs.
    if (slowSinceMs < 0)
        slowSinceMs = status.nowMs;
    else if (status.nowMs - slowSinceMs >= slowForMs)
    {
        windowOverlay.showMessage(slowHint, status.nowMs);
        slowHintGiven = true;
    }
}
