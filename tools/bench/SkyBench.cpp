// velmora_sky_bench: what placing the bodies by date costs, as Markdown.
// Its parts; a frame at the sky clock's rates, paced at 60 frames a
// second as the window is, the exact sky of every frame against the
// fitted one; and how far the fits stray from their series over 1800 to
// 2200, which set their grid.
#include "placement/ScenePlacer.h"
#include "sky/Chebyshev.h"
#include "sky/Ephemeris.h"
#include "sky/SkyCache.h"
#include "gengine/objects/SceneTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The median of reps runs of `calls` calls, microseconds a call.
double medianMicros(int reps, int calls, const std::function<void(int)>& call)
{
    std::vector<double> runs;
    for (int r = 0; r < reps; ++r)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < calls; ++i)
            call(r * calls + i);
        runs.push_back(microsSince(start) / calls);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double cpuMicros(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

Sky::SkyTime instant(int i)
{
    // 400 years in steps that never repeat a day's phase.
    return Sky::SkyTime::fromTerrestrialDays(-73000.0 + (i * 97.37) - 146100.0 * (i / 1500));
}

struct Rate
{
    const char* name;
    double skySecondsPerSecond;
};

struct Paced
{
    double mean = 0.0, worst = 0.0, fitting = 0.0; // µs a frame
};

const double frameSeconds = 1.0 / 60.0;

// frames frames at the rate, each placed and then idle for the rest of
// its sixtieth of a second, as the window's are; the processor time the
// frame's own thread spent placing (so that others' load on the machine
// stays out of it), and what the cache's thread spent fitting.
Paced paced(const ScenePlacer& placer, const Rate& rate, int frames, bool exact)
{
    Sky::SkyCache cache;
    std::vector<BodyPlacement> placements;
    const Sky::SkyTime start = Sky::SkyTime::fromTerrestrialDays(10000.0);
    const double step = rate.skySecondsPerSecond * frameSeconds;
    // The jump to the date and the first step are the start's, not the
    // run's.
    cache.follow(start);
    cache.follow(start.later(step));
    cache.settle();
    Paced out;
    const double process = cpuMicros(CLOCK_PROCESS_CPUTIME_ID);
    const double own = cpuMicros(CLOCK_THREAD_CPUTIME_ID);
    for (int f = 2; f < frames + 2; ++f)
    {
        const Clock::time_point begun = Clock::now();
        const double cpu = cpuMicros(CLOCK_THREAD_CPUTIME_ID);
        const Sky::SkyTime t = start.later(f * step);
        placer.place(exact ? Sky::Ephemeris::at(t) : cache.follow(t), placements);
        const double took = cpuMicros(CLOCK_THREAD_CPUTIME_ID) - cpu;
        out.mean += took / frames;
        out.worst = std::max(out.worst, took);
        std::this_thread::sleep_until(begun + std::chrono::duration<double>(frameSeconds));
    }
    cache.settle();
    const double others = cpuMicros(CLOCK_PROCESS_CPUTIME_ID) - process - (cpuMicros(CLOCK_THREAD_CPUTIME_ID) - own);
    out.fitting = std::max(0.0, others) / frames;
    return out;
}

// The worst apart, over `intervals` intervals spread over the sky's
// years and instants through each, of a series' fit and the series, as
// an angle seen from what the body circles: degrees.
double worstError(const Sky::Ephemeris::Series& s, int intervals, int instants)
{
    double worst = 0.0;
    for (int k = 0; k < intervals; ++k)
    {
        const double first = std::floor((-73000.0 + k * 146100.0 / intervals) / s.intervalDays) * s.intervalDays;
        const Sky::Chebyshev fit(s.position, first, s.intervalDays, s.degree);
        for (int j = 0; j <= instants; ++j)
        {
            const double days = first + s.intervalDays * j / instants;
            const Sky::Vector exact = s.position(days);
            worst = std::max(worst, (fit.at(days) - exact).length() / exact.length() * 180.0 / M_PI);
        }
    }
    return worst;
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
    const int reps = 9;

    Sky::SkyCache kept;
    const Sky::SkyState sky = kept.at(instant(0));
    const Sky::SkyState later = kept.at(instant(0).later(864.0));
    const double exact = medianMicros(reps, 200, [](int i) { Sky::Ephemeris::at(instant(i)); });
    const double fitted = medianMicros(reps, 4000, [&](int i) { kept.at(instant(0).later(i % 1000)); });
    const double complete = medianMicros(reps, 4000, [&](int) {
        Sky::SkyState s = sky;
        Sky::Ephemeris::complete(s);
    });
    const double place = medianMicros(reps, 4000, [&](int) { placer.place(sky, placements); });
    const double jump = medianMicros(3, 4, [](int i) {
        Sky::SkyCache cold;
        cold.at(instant(i));
    });
    const double orbits = medianMicros(reps, 100, [&](int) {
        placer.orbits(sky, later, 0.01, OrbitLoop::planetPoints, OrbitLoop::moonPoints, loops);
    });
    std::printf("| part | µs a call (median of %d runs) |\n|---|---|\n", reps);
    std::printf("| the exact sky at an instant (`Sky::Ephemeris::at`, every series summed) | %.1f |\n", exact);
    std::printf("| the fitted sky, its intervals kept (`Sky::SkyCache::at`) | %.1f |\n", fitted);
    std::printf("| of which what follows from the places (`Ephemeris::complete`: axes, Galilean moons, sub-solar point, rings) | %.1f |\n",
                complete);
    std::printf("| into the scene (`ScenePlacer::place`) | %.1f |\n", place);
    std::printf("| the fitted sky with no interval kept (a jump: every series fitted) | %.0f |\n", jump);
    std::printf("| the true orbit lines of a day (`ScenePlacer::orbits`, with `o` on; two fitted skies more) | %.1f |\n\n",
                orbits);

    const Rate rates[] = {{"real time", 1.0},
                          {"1 day/s", 86400.0},
                          {"1 year/s", 365.25 * 86400.0},
                          {"1 year/s backwards", -365.25 * 86400.0}};
    const int frames = 180;
    double perSkyDay = 0.0;
    std::printf("| rate, 60 frames a second | before: the exact sky, µs a frame | after: µs a frame | worst frame, µs | the fitting thread, µs a frame |\n|---|---|---|---|---|\n");
    for (const Rate& r : rates)
    {
        const Paced before = paced(placer, r, 30, true);
        const Paced after = paced(placer, r, frames, false);
        std::printf("| %s | %.0f | %.1f | %.0f | %.1f |\n", r.name, before.mean, after.mean, after.worst, after.fitting);
        if (r.skySecondsPerSecond > 86400.0)
            perSkyDay = after.fitting / (r.skySecondsPerSecond * frameSeconds / 86400.0);
    }
    std::printf("\nThe fitting thread's time a day of sky: %.0f µs (from the year a second), so %.1f µs a frame "
                "at a day a second.\n",
                perSkyDay, perSkyDay * frameSeconds);

    std::printf("\n| series | interval, days | degree | worst apart from the series, 1800-2200, degrees |\n|---|---|---|---|\n");
    for (const Sky::Ephemeris::Series& s : Sky::Ephemeris::series)
        std::printf("| %s | %.0f | %d | %.1e |\n", Sky::bodyName(s.body), s.intervalDays, s.degree,
                    worstError(s, 200, 24));
    return 0;
}
