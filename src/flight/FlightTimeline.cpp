// FlightTimeline: linear interpolation between the recorded frames around
// the instant, in the body's frame of reference while following.
#include "flight/FlightTimeline.h"

#include <algorithm>
#include <cmath>

namespace Flight
{

namespace
{
Point lerp(const Point& a, const Point& b, double t)
{
    const auto mix = [t](float from, float to) {
        return static_cast<float>(static_cast<double>(from) +
                                  (static_cast<double>(to) - static_cast<double>(from)) * t);
    };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z)};
}

Point minus(const Point& a, const Point& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Point plus(const Point& a, const Point& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// The follow view stands on the side of the body that faces x = 0, and
// changes sides when the body crosses that plane.
bool sameFollowSide(const FlightFrame& a, const FlightFrame& b)
{
    return (a.centre.x - a.eye.x >= 0.0f) == (b.centre.x - b.eye.x >= 0.0f);
}

bool cameraJumps(const FlightFrame& a, const FlightFrame& b)
{
    if (a.following != b.following)
        return true;
    return a.following && (a.body != b.body || !sameFollowSide(a, b));
}
} // namespace

FlightTimeline::FlightTimeline(const FlightRecord& record) : flight(record)
{
    duration = flight.frames.back().ms - flight.frames.front().ms;
}

std::string FlightTimeline::check(int bodyCount) const
{
    // The first frame is the file's third line, after the header's two.
    const std::size_t firstFrameLine = 3;
    for (std::size_t i = 0; i < flight.frames.size(); ++i)
        if (flight.frames[i].body >= bodyCount)
            return "line " + std::to_string(i + firstFrameLine) + ": body " +
                   std::to_string(flight.frames[i].body) + " is not in the scene, which has " +
                   std::to_string(bodyCount) + " (0 to " + std::to_string(bodyCount - 1) + ")";
    return "";
}

std::size_t FlightTimeline::frameAt(double ms) const
{
    const double at = ms + static_cast<double>(flight.frames.front().ms);
    const auto after = std::upper_bound(
        flight.frames.begin(), flight.frames.end(), at,
        [](double value, const FlightFrame& frame) { return value < static_cast<double>(frame.ms); });
    return after == flight.frames.begin() ? 0
                                          : static_cast<std::size_t>(after - flight.frames.begin()) - 1;
}

SceneInstant FlightTimeline::instantOf(const FlightFrame& frame) const
{
    const FlightFrame& first = flight.frames.front();
    SceneInstant at;
    at.steps = frame.steps;
    if (first.dated)
    {
        // A date asked for moves every frame by the same time.
        at.dated = true;
        at.skyDays = frame.skyDays + (skyGiven ? skyStart - first.skyDays : 0.0);
    }
    else
        at.dated = undatedSky(static_cast<double>(frame.ms - first.ms), at.skyDays);
    return at;
}

FlightSample FlightTimeline::sample(double ms, const BodyPosition& bodyAt) const
{
    ms = std::clamp(ms, 0.0, static_cast<double>(duration));
    const std::size_t index = frameAt(ms);
    const FlightFrame& from = flight.frames[index];
    FlightSample result;
    result.ms = ms;
    result.steps = from.steps;
    result.eye = from.eye;
    result.centre = from.centre;
    // A mark switched on shows from the frame it was switched on in.
    result.orbits = from.orbits;
    result.names = from.names;
    result.paused = from.paused;
    result.rateSteps = from.rateSteps;
    result.rateFrames = from.rateFrames;
    const SceneInstant fromAt = instantOf(from);
    result.dated = fromAt.dated;
    result.skyDays = fromAt.skyDays;
    result.skyRate = flight.frames.front().dated ? from.skyRate : 1.0;
    if (index + 1 >= flight.frames.size())
        return result;

    const FlightFrame& to = flight.frames[index + 1];
    const double start = static_cast<double>(from.ms - flight.frames.front().ms);
    const double t = (ms - start) / static_cast<double>(to.ms - from.ms);
    // On a recorded frame the picture is the live one, bit for bit.
    if (t <= 0.0)
        return result;
    result.steps = from.steps + (to.steps - from.steps) * t;
    const SceneInstant toAt = instantOf(to);
    result.skyDays = fromAt.skyDays + (toAt.skyDays - fromAt.skyDays) * t;
    if (cameraJumps(from, to))
        return result;
    if (!from.following)
    {
        result.eye = lerp(from.eye, to.eye, t);
        result.centre = lerp(from.centre, to.centre, t);
        return result;
    }
    const Point bodyFrom = bodyAt(from.body, fromAt);
    const Point bodyTo = bodyAt(to.body, toAt);
    const Point body = bodyAt(from.body, result.instant());
    result.eye = plus(body, lerp(minus(from.eye, bodyFrom), minus(to.eye, bodyTo), t));
    result.centre = plus(body, lerp(minus(from.centre, bodyFrom), minus(to.centre, bodyTo), t));
    return result;
}

} // namespace Flight
