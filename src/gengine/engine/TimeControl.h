// TimeControl: how many steps the bodies take in a frame. Bodies stay
// counted in frames: at rate N a frame steps every body N times, at 1/N
// once every N frames, and a paused frame not at all, while the camera
// keeps flying.
#pragma once

#include <cstdint>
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

    // "×5", "×¼", or "paused".
    std::string describe() const;
    // The rate the bodies run at, or will resume at: "×5", "×¼".
    std::string rateText() const;
    // Steps per frame as a fraction: steps every frames frames.
    int rateSteps() const;
    int rateFrames() const;
    // The bodies' time in steps: those taken since the start, and at a rate
    // below one step a frame the part of the next one already waited for.
    double sceneSteps() const;

    // The bodies were placed at steps of scene time from outside the
    // clock (a playback): it counts on from there.
    void continueFrom(double steps);

private:
    void setRung(int newRung);

    int rung;
    bool paused = false;
    int framesWaited = 0;
    std::uint64_t stepsTaken = 0;
};
