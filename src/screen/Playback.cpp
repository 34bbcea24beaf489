// Playback: the course's clock starts at the first frame drawn, and a
// pause moves its start on by the time it lasted.
#include "screen/Playback.h"

#include "gengine/engine/Camera.h"

#include <utility>

// Flies the camera along a course: steer samples it at the frame's time and keeps the sample,
// which sceneRate and steeredSky then read. They therefore describe the latest steer call. One
// event is pending at a time, a newer one replacing it until takeEvent collects it.
Playback::Playback(const Flight::FlightCourse& given, Flight::FlightCourse::BodyPosition bodyAt)
    : course(given), bodyPosition(std::move(bodyAt))
{
}

bool Playback::steer(int nowMs, CameraState& view, double& steps)
{
    if (finished)
        return false;
    if (!started)
    {
        started = true;
        startMs = nowMs;
        event = Event::Started;
    }
    if (pauseToggled)
    {
        pauseToggled = false;
        if (paused())
        {
            // Started at 1000, paused at 3000 and resumed at 5000, the start becomes 3000, so
            // played carries on from 2000.
            startMs += nowMs - pausedAtMs;
            pausedAtMs = -1;
            event = Event::Resumed;
        }
        else
        {
            pausedAtMs = nowMs;
            event = Event::Paused;
        }
    }
    played = static_cast<double>((paused() ? pausedAtMs : nowMs) - startMs);
    const double duration = static_cast<double>(course.durationMs());
    // The last frame is still steered, exactly at the course's end; only the next call returns
    // false.
    if (played >= duration)
    {
        played = duration;
        finished = true;
        event = Event::Ended;
    }
    const Flight::FlightSample sample = course.sample(played, bodyPosition);
    steered = sample;
    view.following = false;
    view.eyeX = sample.eye.x;
    view.eyeY = sample.eye.y;
    view.eyeZ = sample.eye.z;
    view.centerX = sample.centre.x;
    view.centerY = sample.centre.y;
    view.centerZ = sample.centre.z;
    steps = sample.steps;
    return true;
}

void Playback::sceneRate(bool& isPaused, int& rateSteps, int& rateFrames) const
{
    // Either pause holds the scene: one in the sample or one of the playback itself.
    isPaused = steered.paused || paused();
    rateSteps = steered.rateSteps;
    rateFrames = steered.rateFrames;
}

bool Playback::steeredSky(double& days, double& rate) const
{
    // Without a date, days and rate keep the caller's values.
    if (!steered.dated)
        return false;
    days = steered.skyDays;
    rate = steered.skyRate;
    return true;
}

void Playback::handBack()
{
    // A course that ended by itself keeps its Ended event.
    if (finished)
        return;
    finished = true;
    event = Event::HandedBack;
}

Playback::Event Playback::takeEvent()
{
    const Event taken = event;
    event = Event::None;
    return taken;
}
