// Playback: a recorded flight or a camera path flown in the window at the
// pace it was made (`velmora --play FILE`). It steers the engine's camera
// and places the bodies every frame; Space pauses it, a flying key hands
// the camera back at once, and at the end the camera stays where the
// course left it, the user's again.
#pragma once

#include "flight/FlightCourse.h"
#include "gengine/engine/CameraDirector.h"

#include <string>

class Playback : public CameraDirector
{
public:
    // What changed since it was last asked, for the status messages.
    enum class Event
    {
        None,
        Started,
        Paused,
        Resumed,
        Ended,
        HandedBack
    };

    // course outlives the playback; bodyAt says where a body stands at a
    // scene time.
    Playback(const Flight::FlightCourse& course, Flight::FlightCourse::BodyPosition bodyAt);

    bool steer(int nowMs, CameraState& view, double& steps) override;
    void handBack() override;
    // The course's rate where it was last steered; paused while held.
    void sceneRate(bool& paused, int& rateSteps, int& rateFrames) const override;
    // The course's sky where it was last steered, if it shows one.
    bool steeredSky(double& days, double& rate) const override;

    // Space: the playback stops where it is, or goes on from there; taken
    // at the next frame.
    void togglePause() { pauseToggled = !pauseToggled; }
    // Still flying the camera (or not begun).
    bool steering() const override { return !finished; }
    bool paused() const { return pausedAtMs >= 0; }
    // Milliseconds of the course flown so far.
    double playedMs() const { return played; }

    Event takeEvent();

private:
    const Flight::FlightCourse& course;
    Flight::FlightCourse::BodyPosition bodyPosition;
    bool started = false;
    bool finished = false;
    bool pauseToggled = false;
    int startMs = 0;
    int pausedAtMs = -1;
    double played = 0.0;
    Flight::FlightSample steered; // the last sample flown
    Event event = Event::None;
};
