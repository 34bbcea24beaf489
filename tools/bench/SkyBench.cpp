// velmora_sky_bench: what placing the bodies by date costs a frame, and
// its parts, as Markdown. The sky is worked out at a new instant each
// time, as it is every frame while the sky's clock runs, over dates from
// 1800 to 2200.
#include "placement/ScenePlacer.h"
#include "sky/Ephemeris.h"
#include "gengine/objects/SceneTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// The median of reps runs of `calls` calls, microseconds a call.
double medianMicros(int reps, int calls, const std::function<void(int)>& call)
{
    std::vector<double> runs;
    for (int r = 0; r < reps; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            call(r * calls + i);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        runs.push_back(took.count() / calls);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

Sky::SkyTime instant(int i)
{
    // 400 years in steps that never repeat a day's phase.
    return Sky::SkyTime::fromTerrestrialDays(-73000.0 + (i * 97.37) - 146100.0 * (i / 1500));
}
} // namespace

int main()
{
    std::vector<ScenePlacer::Row> rows;
    for (const GE::SceneBody& body : GE::SceneTable::bodies())
        rows.push_back({body.name, body.orbitDistance, body.moonDistance, body.parent});
    const ScenePlacer placer(rows);
    std::vector<BodyPlacement> placements;
    std::vector<OrbitLoop> loops;
    const Sky::SkyState sky = Sky::Ephemeris::at(instant(0));
    const Sky::SkyState later = Sky::Ephemeris::at(instant(0).later(864.0));
    const int reps = 9;
    const double ephemeris = medianMicros(reps, 400, [](int i) { Sky::Ephemeris::at(instant(i)); });
    const double place = medianMicros(reps, 4000, [&](int) { placer.place(sky, placements); });
    const double frame = medianMicros(reps, 400, [&](int i) { placer.place(Sky::Ephemeris::at(instant(i)), placements); });
    const double orbits = medianMicros(reps, 100, [&](int) {
        placer.orbits(sky, later, 0.01, OrbitLoop::planetPoints, OrbitLoop::moonPoints, loops);
    });
    std::printf("| part | µs a call (median of %d runs) |\n|---|---|\n", reps);
    std::printf("| the sky at an instant (`Sky::Ephemeris::at`) | %.1f |\n", ephemeris);
    std::printf("| into the scene (`ScenePlacer::place`) | %.1f |\n", place);
    std::printf("| a frame's placement by date (both, a new instant) | %.1f |\n", frame);
    std::printf("| the true orbit lines for a day (`ScenePlacer::orbits`, with o on; two skies more) | %.1f + 2 x %.1f |\n",
                orbits, ephemeris);
    return 0;
}
