// TimeControl: how many steps the bodies take in a frame. Bodies stay
// counted in frames: at rate N a frame steps every body N times, at 1/N
// once every N frames, and a paused frame not at all, while the camera
// keeps flying.
//
// Once a date is asked for (showSky), the bodies stand where the sky of
// that moment puts them and Space, j, k and l act on the sky's clock,
// which runs in real time at real rates; the counters then go on a step a
// frame, for the shaders' drift alone.
#pragma once

#include "placement/SkyClock.h"

#include <cstdint>
#include <memory>
#include <string>

class TimeControl
{
public:
    TimeControl(); // at ×1, running

    // Body steps of the frame about to be made; called once per frame.
    int stepsThisFrame();

    void togglePause() { paused = !paused; }
    bool isPaused() const { return paused; }
    void slower();
    void faster();
    void normal();

    // "×5", "×¼", or "paused"; in the sky, its rate ("1 day/s").
    std::string describe() const;
    // The rate the bodies run at, or will resume at: "×5", "×¼".
    std::string rateText() const;
    // The same words for steps every frames frames: "×5", "×½", "×1/3".
    static std::string rateText(int steps, int frames);
    // Steps per frame as a fraction: steps every frames frames.
    int rateSteps() const;
    int rateFrames() const;
    // The bodies' time in steps: those taken since the start, and at a rate
    // below one step a frame the part of the next one already waited for.
    double sceneSteps() const;

    // The bodies were placed at steps of scene time from outside the
    // clock (a playback): it counts on from there.
    void continueFrom(double steps);

    // The sky at that moment from now on, running at real time.
    void showSky(const Sky::SkyTime& at);
    bool inSky() const { return sky != nullptr; }
    // The sky's clock, or null before a date was asked for.
    SkyClock* skyClock() { return sky.get(); }
    const SkyClock* skyClock() const { return sky.get(); }
    // The frame clock's time: the sky moves on by it unless paused.
    void runSky(int nowMs);
    // The sky set from outside the clock at nowMs (a playback), shown from
    // now on if it was not: the clock counts on from there at its own rate.
    void followSky(const Sky::SkyTime& at, int nowMs);

private:
    void setRung(int newRung);

    int rung;
    bool paused = false;
    int framesWaited = 0;
    std::uint64_t stepsTaken = 0;
    std::unique_ptr<SkyClock> sky;
};
