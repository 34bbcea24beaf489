// Sky::Body: the bodies the sky places, with the names the scene knows
// them by.
#pragma once

namespace Sky
{

enum class Body
{
    Sun,
    Mercury,
    Venus,
    Earth,
    Mars,
    Jupiter,
    Saturn,
    Uranus,
    Neptune,
    Pluto,
    Moon,
    Io,
    Europa,
    Ganymede,
    Callisto
};

const int bodyCount = 15;

// "mercury", "io": the body's scene name.
const char* bodyName(Body body);
// The body a moon circles (Earth, Jupiter); the Sun for the Sun and the
// planets.
Body parentOf(Body body);
inline bool isMoon(Body body) { return parentOf(body) != Body::Sun; }

} // namespace Sky
