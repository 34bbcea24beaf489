// OrbitPath: the chains of Planet and Moon, stopped before their last turn.
#include "marks/OrbitPath.h"

#include "gengine/objects/Object.h"
#include "gengine/matrix.h"

#include <algorithm>
#include <cmath>

namespace GE
{

namespace
{
const float circlingRate = 0.5f; // a moon's degrees per frame about its planet
const double pi = 3.14159265358979323846;

// The line shows fully out to fullRadii radii from the eye and is gone at
// goneRadii: Earth's Moon (radius 3) leaves beyond a few hundred units,
// Pluto's orbit stays everywhere in the scene.
const double fullRadii = 60.0;
const double goneRadii = 250.0;
} // namespace

OrbitPath::OrbitPath(float planetDistanceValue, float orbitSpeedValue, float moonDistanceValue,
                     bool moonPath)
    : planetDistance(planetDistanceValue), orbitSpeed(orbitSpeedValue),
      moonDistance(moonDistanceValue), isMoon(moonPath)
{
}

OrbitPath OrbitPath::planet(float orbitDistance, float orbitSpeed)
{
    return OrbitPath(orbitDistance, orbitSpeed, 0.0f, false);
}

OrbitPath OrbitPath::moon(float planetDistance, float orbitSpeed, float moonDistance)
{
    return OrbitPath(planetDistance, orbitSpeed, moonDistance, true);
}

bool OrbitPath::hasPath(const SceneBody& body)
{
    return body.kind == BodyKind::Planet || body.kind == BodyKind::Moon;
}

OrbitPath OrbitPath::of(const SceneBody& body)
{
    if (body.kind == BodyKind::Moon)
    {
        const SceneBody& parent = SceneTable::body(body.parent);
        return moon(parent.orbitDistance, parent.orbitSpeed, body.moonDistance);
    }
    return planet(body.orbitDistance, body.orbitSpeed);
}

std::vector<ChainStep> OrbitPath::frameAt(unsigned int count) const
{
    // Each angle is the counter times its rate rounded to float, as in
    // the bodies' update and draw.
    const float orbitAngle = static_cast<float>(count) * orbitSpeed;
    if (!isMoon)
        return {{ChainStep::TurnY, orbitAngle}};
    const float circlingAngle = static_cast<float>(count) * circlingRate;
    return {{ChainStep::TurnY, orbitAngle},
            {ChainStep::MoveX, planetDistance},
            {ChainStep::TurnY, circlingAngle}};
}

std::vector<ScenePoint> OrbitPath::loop(int segments) const
{
    // A turn by +phi about Y takes (r, 0, 0) to (r cos phi, 0, -r sin phi),
    // the way the counter turns the body.
    std::vector<ScenePoint> points;
    points.reserve(static_cast<std::size_t>(std::max(segments, 0)));
    const double r = reach();
    for (int i = 0; i < segments; ++i)
    {
        const double phi = 2.0 * pi * i / segments;
        points.push_back({static_cast<float>(r * std::cos(phi)), 0.0f,
                          static_cast<float>(-r * std::sin(phi))});
    }
    return points;
}

float OrbitPath::radius() const
{
    return std::fabs(reach());
}

ScenePoint OrbitPath::toScene(unsigned int count, const ScenePoint& inFrame) const
{
    return toScene(count, std::vector<ScenePoint>{inFrame}).front();
}

std::vector<ScenePoint> OrbitPath::toScene(unsigned int count,
                                           const std::vector<ScenePoint>& inFrame) const
{
    Matrix chain(4, 4);
    chain.identity();
    for (const ChainStep& step : frameAt(count))
    {
        if (step.kind == ChainStep::TurnY)
            rotateMatrix(chain, step.amount, 0.0f, 1.0f, 0.0f);
        else
            translateMatrix(chain, step.amount, 0.0f, 0.0f);
    }
    std::vector<ScenePoint> points;
    points.reserve(inFrame.size());
    for (const ScenePoint& p : inFrame)
    {
        ScenePoint q = {};
        for (unsigned int row = 0; row < 3; ++row)
            q[row] = chain[row][0] * p[0] + chain[row][1] * p[1] + chain[row][2] * p[2] +
                     chain[row][3];
        points.push_back(q);
    }
    return points;
}

float OrbitPath::fade(double eyeDistance, float radius)
{
    const double radii = eyeDistance / std::max(static_cast<double>(radius), 1e-3);
    if (radii <= fullRadii)
        return 1.0f;
    if (radii >= goneRadii)
        return 0.0f;
    const double t = (radii - fullRadii) / (goneRadii - fullRadii);
    // Smooth at both ends, so nothing snaps while flying.
    return static_cast<float>(1.0 - t * t * (3.0 - 2.0 * t));
}

} // namespace GE
