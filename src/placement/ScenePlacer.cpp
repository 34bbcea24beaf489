// ScenePlacer: the rows matched to the sky's bodies by name, then placed
// parents first.
#include "placement/ScenePlacer.h"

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
