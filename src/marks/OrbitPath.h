// OrbitPath: the line a planet or a moon runs along, taken from the
// body's own motion. A planet turns about the Sun at its orbital rate; a
// moon turns about a point that rides on its planet's orbit. The line is
// the circle the last turn of that chain sweeps, held in the frame the
// chain reaches before that turn: drawn through the same rotations and
// translations the body's draw applies, it passes through the body's
// centre at every counter value.
#pragma once

#include "gengine/objects/SceneTable.h"

#include <array>
#include <vector>

namespace GE
{

using ScenePoint = std::array<float, 3>;

// One step of a transform chain: a turn about +Y in degrees, or a move
// along +X in scene units.
struct ChainStep
{
    enum Kind
    {
        TurnY,
        MoveX
    } kind;
    float amount;
};

class OrbitPath
{
public:
    // A planet: orbitDistance from the origin at orbitSpeed degrees a
    // frame. A moon: moonDistance from its planet, which is planetDistance
    // from the origin at the same orbitSpeed.
    static OrbitPath planet(float orbitDistance, float orbitSpeed);
    static OrbitPath moon(float planetDistance, float orbitSpeed, float moonDistance);
    // The path of a body of the scene table; a moon takes its planet's
    // orbit. Only planets and moons have one.
    static bool hasPath(const SceneBody& body);
    static OrbitPath of(const SceneBody& body);

    // The chain from the scene's origin to the frame the line lies in, at
    // this counter: the origin itself for a planet, the planet's centre
    // for a moon, turned so that the body stands at (reach, 0, 0).
    std::vector<ChainStep> frameAt(unsigned int count) const;
    // The circle in that frame: `segments` points from the body's place
    // (reach, 0, 0) round the way the body goes.
    std::vector<ScenePoint> loop(int segments) const;
    // Distance from the body to what it circles, negative on the far side.
    float reach() const { return isMoon ? moonDistance : planetDistance; }
    float radius() const;

    // A point of the frame at this counter in scene coordinates, computed
    // with the matrices the bodies' update uses.
    ScenePoint toScene(unsigned int count, const ScenePoint& inFrame) const;
    // The same for many points, the chain built once.
    std::vector<ScenePoint> toScene(unsigned int count, const std::vector<ScenePoint>& inFrame) const;

    // How much of the line shows from eyeDistance away: all of it up to a
    // distance of many radii, none far beyond, so a moon's small circle
    // leaves the view before it clutters it.
    static float fade(double eyeDistance, float radius);

private:
    OrbitPath(float planetDistance, float orbitSpeed, float moonDistance, bool isMoon);

    float planetDistance;
    float orbitSpeed;
    float moonDistance;
    bool isMoon;
};

} // namespace GE
