// ScenePlacer: the rows matched to the sky's bodies by name, then placed
// parents first.
#include "placement/ScenePlacer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Semi-major axes at J2000 in au (Standish, "Keplerian Elements for
// Approximate Positions of the Major Planets", JPL, table 1).
struct Mean
{
    Sky::Body body;
    double au;
};
const Mean meanDistances[] = {
    {Sky::Body::Mercury, 0.38709927}, {Sky::Body::Venus, 0.72333566},
    {Sky::Body::Earth, 1.00000261},   {Sky::Body::Mars, 1.52371034},
    {Sky::Body::Jupiter, 5.20288700}, {Sky::Body::Saturn, 9.53667594},
    {Sky::Body::Uranus, 19.18916464}, {Sky::Body::Neptune, 30.06992276},
    {Sky::Body::Pluto, 39.48211675},
};

int skyBodyNamed(const char* name)
{
    for (int i = 0; i < Sky::bodyCount; ++i)
        if (std::strcmp(Sky::bodyName(static_cast<Sky::Body>(i)), name) == 0)
            return i;
    return -1;
}

// The Sun's gravitational parameter, au^3 / day^2 (the Gaussian constant
// squared).
const double sunMu = 0.01720209895 * 0.01720209895;

// The osculating ellipse through r with velocity v about mu, from r round
// the way it goes, at `scale` scene units an au.
std::vector<std::array<float, 3>> ellipse(const Sky::Vector& r, const Sky::Vector& v, double mu,
                                          double scale, int segments, float& size)
{
    const Sky::Vector h = r.cross(v);
    const Sky::Vector e = v.cross(h) * (1.0 / mu) - r.unit();
    const double eccentricity = std::min(e.length(), 0.99);
    const double p = h.dot(h) / mu;
    // Angles from the body's own place, so the loop starts on it.
    const Sky::Vector x = r.unit();
    const Sky::Vector y = h.unit().cross(x);
    const double nu0 = eccentricity > 1e-9 ? std::atan2(e.unit().cross(x).dot(h.unit()), e.unit().dot(x)) : 0.0;
    std::vector<std::array<float, 3>> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int k = 0; k < segments; ++k)
    {
        const double turn = 2.0 * M_PI * k / segments;
        const double radius = p / (1.0 + eccentricity * std::cos(nu0 + turn)) * scale;
        float at[3];
        ScenePlacer::toScene((x * std::cos(turn) + y * std::sin(turn)) * radius, at);
        points.push_back({at[0], at[1], at[2]});
    }
    size = static_cast<float>(p / (1.0 - eccentricity * eccentricity) * scale);
    return points;
}

// The circle of that radius through r's direction in the plane of r and v.
std::vector<std::array<float, 3>> circle(const Sky::Vector& r, const Sky::Vector& v, double radius,
                                         int segments)
{
    const Sky::Vector x = r.unit();
    const Sky::Vector y = r.cross(v).unit().cross(x);
    std::vector<std::array<float, 3>> points;
    for (int k = 0; k < segments; ++k)
    {
        const double turn = 2.0 * M_PI * k / segments;
        float at[3];
        ScenePlacer::toScene((x * std::cos(turn) + y * std::sin(turn)) * radius, at);
        points.push_back({at[0], at[1], at[2]});
    }
    return points;
}

void axesInto(const Sky::Orientation& axes, BodyPlacement& p)
{
    ScenePlacer::toScene(axes.pole, p.pole);
    ScenePlacer::toScene(axes.meridian, p.meridian);
}
} // namespace

ScenePlacer::ScenePlacer(std::vector<Row> rows)
{
    for (const Row& row : rows)
        entries.push_back({row, skyBodyNamed(row.name)});
}

void ScenePlacer::toScene(const Sky::Vector& v, float out[3])
{
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.z);
    out[2] = static_cast<float>(-v.y);
}

double ScenePlacer::meanDistance(Sky::Body body)
{
    for (const Mean& m : meanDistances)
        if (m.body == body)
            return m.au;
    return 0.0;
}

void ScenePlacer::orbits(const Sky::SkyState& sky, const Sky::SkyState& later, double days,
                         int planetSegments, int moonSegments, std::vector<OrbitLoop>& loops) const
{
    loops.assign(entries.size(), OrbitLoop());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const Entry& e = entries[i];
        if (e.body < 0)
            continue;
        const Sky::Body body = static_cast<Sky::Body>(e.body);
        const Sky::Vector r = sky.of(body).position;
        const Sky::Vector v = (later.of(body).position - r) * (1.0 / days);
        OrbitLoop& loop = loops[i];
        if (e.row.parent >= 0)
        {
            loop.around = e.row.parent;
            loop.radius = std::fabs(e.row.moonDistance);
            loop.points = circle(r, v, loop.radius, moonSegments);
            continue;
        }
        const double mean = meanDistance(body);
        if (mean <= 0.0)
            continue;
        loop.points = ellipse(r, v, sunMu, std::fabs(e.row.orbitDistance) / mean, planetSegments, loop.radius);
    }
}

void ScenePlacer::place(const Sky::SkyState& sky, std::vector<BodyPlacement>& placements) const
{
    placements.assign(entries.size(), BodyPlacement());
    // Planets and the Sun first: moons and rings stand on them.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            const Entry& e = entries[i];
            const bool onParent = e.row.parent >= 0;
            if (onParent != (pass == 1))
                continue;
            BodyPlacement& p = placements[i];
            if (e.body < 0 && !onParent)
                continue;
            if (onParent)
            {
                const BodyPlacement& parent = placements[static_cast<std::size_t>(e.row.parent)];
                if (!parent.placed)
                    continue;
                p = parent;
                if (e.body < 0) // a ring system: its planet's centre and equator
                    continue;
                const Sky::BodyState& moon = sky.of(static_cast<Sky::Body>(e.body));
                float direction[3];
                toScene(moon.position.unit(), direction);
                for (int k = 0; k < 3; ++k)
                    p.centre[k] += std::fabs(e.row.moonDistance) * direction[k];
                axesInto(moon.axes, p);
                continue;
            }
            const Sky::Body body = static_cast<Sky::Body>(e.body);
            const Sky::BodyState& state = sky.of(body);
            p.placed = true;
            const double mean = meanDistance(body);
            if (mean > 0.0)
            {
                const double radius = std::fabs(e.row.orbitDistance) * state.position.length() / mean;
                toScene(state.position.unit() * radius, p.centre);
            }
            axesInto(state.axes, p);
        }
}
