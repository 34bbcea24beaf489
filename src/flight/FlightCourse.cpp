// FlightCourse: the video's frames, counted the same way for every course.
#include "flight/FlightCourse.h"

namespace Flight
{

std::size_t FlightCourse::frameCount(int fps) const
{
    return static_cast<std::size_t>(durationMs() * fps / 1000) + 1;
}

bool FlightCourse::undatedSky(double ms, double& days) const
{
    if (!skyGiven)
        return false;
    days = skyStart + ms / 86400000.0;
    return true;
}

double FlightCourse::frameTimeMs(std::size_t index, int fps)
{
    return static_cast<double>(index) * 1000.0 / fps;
}

} // namespace Flight
