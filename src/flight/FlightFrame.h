// FlightFrame: what one recorded frame keeps to be made again offline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Flight
{

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct FlightFrame
{
    // Milliseconds of the wall clock since the recording began.
    std::int64_t ms = 0;
    Point eye;
    Point centre;
    bool following = false;
    // The followed body's index in the scene; kept while free, since the
    // next follow goes on from it.
    int body = 1;
    bool paused = false;
    // The time rate: rateSteps body steps every rateFrames frames.
    int rateSteps = 1;
    int rateFrames = 1;
    // The scene's time in body steps: the steps taken, and at a rate below
    // one step a frame the part of the next step already waited for.
    double steps = 0.0;
    // The way-finding marks on the screen: orbit lines (o) and names (p).
    bool orbits = false;
    bool names = false;
    // The sky of a date the window showed, if it showed one: its instant
    // in days of TT since J2000, and its clock's rate in sky seconds a
    // second (the one it resumes at while paused).
    bool dated = false;
    double skyDays = 0.0;
    double skyRate = 1.0;
};

struct FlightRecord
{
    int width = 0;
    int height = 0;
    std::vector<FlightFrame> frames;
    // Set when the file went wrong only at its end: the line and its
    // fault, the frames before it being kept ("line 9: ...").
    std::string cutShort;
};

} // namespace Flight
