// ScenePlacer and SkyClock: the sky's numbers at the scene's scale and in
// its frame, and its time at real rates.
#include "placement/ScenePlacer.h"
#include "placement/SkyClock.h"
#include "sky/Ephemeris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Places bodies for Ephemeris states of fixed dates and ticks the clock with readings given in the
// test, so no result hangs on when it runs. Text becomes a SkyTime in at(), that a SkyState, and
// ScenePlacer turns the state into one BodyPlacement and one OrbitLoop for each row of its table;
// the tests find both by row number. toScene is checked by itself first, because the later tests
// use it to work out the directions they expect.
Sky::SkyTime at(const std::string& text)
{
    Sky::SkyTime time;
    std::string why;
    EXPECT_TRUE(Sky::SkyTime::parse(text, time, why)) << why;
    return time;
}

// The squares, the sum and the root are all float and only the result is widened, so it is good to
// about seven digits; the tolerances below allow for that.
double length(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST(ScenePlacer, TheSkysFrameTurnsIntoTheScenes)
{
    // The three axes settle the whole turn: sky (x, y, z) goes to scene (x, z, -y). It is a pure
    // rotation, so nothing is mirrored.
    const struct
    {
        Sky::Vector sky;
        float scene[3];
    } cases[] = {
        {{1, 0, 0}, {1, 0, 0}},  // the equinox along +x
        {{0, 1, 0}, {0, 0, -1}}, // longitude 90 along -z
        {{0, 0, 1}, {0, 1, 0}},  // the ecliptic's north up
    };
    for (const auto& c : cases)
    {
        float out[3];
        ScenePlacer::toScene(c.sky, out);
        // A zero whose sign was turned comes out as -0, which still compares equal to 0.
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(out[k], c.scene[k]);
    }
}

TEST(ScenePlacer, PlanetsAtTheirRadiusTimesTrueOverMeanDistanceMoonsAtTheirOwn)
{
    // After the name come the planet's radius, the moon's distance and the row of the parent, -1
    // for none. Saturn's radius and Io's distance are negative, yet both are expected below by
    // their size alone. Io stands before Jupiter, so a parent may come later in the table than its
    // moon.
    const ScenePlacer placer({
        {"background", 0, 0, -1},
        {"sun", 0, 0, -1},
        {"earth", 152.0f, 0, -1},
        {"moon", 0, 3.0f, 2},
        {"mars", 249.2f, 0, -1},
        {"saturn", -1500.0f, 0, -1},
        {"saturn_rings", 0, 0, 5},
        {"io", 0, -25.0f, 8},
        {"jupiter", 800.0f, 0, -1},
    });
    // Mars near its closest to the Sun, then near its farthest.
    for (const char* date : {"2020-08-03", "2021-07-13"})
    {
        SCOPED_TRACE(date);
        const Sky::SkyState sky = Sky::Ephemeris::at(at(date));
        std::vector<BodyPlacement> p;
        placer.place(sky, p);
        ASSERT_EQ(p.size(), 9u);
        // The background gets no place but keeps its row, so the indexes into the result match
        // those of the table.
        EXPECT_FALSE(p[0].placed);
        EXPECT_TRUE(p[1].placed);
        EXPECT_EQ(length(p[1].centre), 0.0);
        const struct
        {
            std::size_t row;
            Sky::Body body;
            double radius;
        } planets[] = {{2, Sky::Body::Earth, 152.0}, {4, Sky::Body::Mars, 249.2},
                       {5, Sky::Body::Saturn, 1500.0}, {8, Sky::Body::Jupiter, 800.0}};
        for (const auto& planet : planets)
        {
            const Sky::Vector& truePlace = sky.of(planet.body).position;
            // For Mars this gives 249.2 * 1.381 / 1.5237, about 225.9 units, at the first date and
            // about 272.5 at the second.
            EXPECT_NEAR(length(p[planet.row].centre),
                        planet.radius * truePlace.length() / ScenePlacer::meanDistance(planet.body),
                        1e-3 * planet.radius);
            // Only the distance is scaled: the direction from the Sun must remain the true one, so
            // both are compared as units.
            float direction[3];
            ScenePlacer::toScene(truePlace.unit(), direction);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(p[planet.row].centre[k] / length(p[planet.row].centre), direction[k], 1e-6);
        }
        // Mars swings in and out: 1.38 to 1.67 au on a mean of 1.52.
        EXPECT_NEAR(length(p[4].centre), 249.2 * (std::string(date) == "2020-08-03" ? 1.381 : 1.666) / 1.5237, 1.5);
        // The Moon 3 units from the Earth towards where it truly is, Io 25
        // from Jupiter; the rings on Saturn, in its equator.
        const struct
        {
            std::size_t row, parent;
            Sky::Body body;
            double distance;
        } moons[] = {{3, 2, Sky::Body::Moon, 3.0}, {7, 8, Sky::Body::Io, 25.0}};
        for (const auto& m : moons)
        {
            float offset[3], direction[3];
            // Measured from where the parent was placed. Its centre is hundreds of units out, so
            // the small difference carries the rounding of large floats, hence the 1e-4 below
            // where the planets had 1e-6.
            for (int k = 0; k < 3; ++k)
                offset[k] = p[m.row].centre[k] - p[m.parent].centre[k];
            EXPECT_NEAR(length(offset), m.distance, 1e-3);
            // A moon's position is used as its direction from the planet, with no planet's place
            // taken off first.
            ScenePlacer::toScene(sky.of(m.body).position.unit(), direction);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(offset[k] / length(offset), direction[k], 1e-4);
        }
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_FLOAT_EQ(p[6].centre[k], p[5].centre[k]);
            EXPECT_FLOAT_EQ(p[6].pole[k], p[5].pole[k]);
        }
        float saturnPole[3];
        ScenePlacer::toScene(sky.of(Sky::Body::Saturn).axes.pole, saturnPole);
        EXPECT_FLOAT_EQ(p[5].pole[1], saturnPole[1]);
    }
}

TEST(ScenePlacer, OrbitLinesRunThroughTheBodiesAlongTheirTrueOrbits)
{
    const ScenePlacer placer({
        {"sun", 0, 0, -1},
        {"mercury", 69.8f, 0, -1},
        {"earth", 152.0f, 0, -1},
        {"moon", 0, 3.0f, 2},
        {"pluto", 6000.0f, 0, -1},
        {"saturn_rings", 0, 0, -1},
    });
    const Sky::SkyTime t = at("2027-08-02T10:07Z");
    const Sky::SkyState sky = Sky::Ephemeris::at(t);
    std::vector<BodyPlacement> placements;
    placer.place(sky, placements);
    std::vector<OrbitLoop> loops;
    // 864 seconds are 0.01 of a day, the same span as the argument after the two states; change
    // one and the other has to follow. 720 and 180 are the points on a planet's loop and on a
    // moon's.
    placer.orbits(sky, Sky::Ephemeris::at(t.later(864.0)), 0.01, 720, 180, loops);
    ASSERT_EQ(loops.size(), 6u);
    EXPECT_TRUE(loops[0].points.empty()) << "the Sun has no orbit";
    EXPECT_TRUE(loops[5].points.empty()) << "nor has a ring system";
    // Each loop starts at the body and goes round about what it circles.
    for (std::size_t row : {1u, 2u, 4u})
    {
        ASSERT_EQ(loops[row].points.size(), 720u);
        // -1 means about the Sun at the origin, so the first point can be compared with the body's
        // centre as it is.
        EXPECT_EQ(loops[row].around, -1);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(loops[row].points[0][static_cast<std::size_t>(k)], placements[row].centre[k],
                        1e-3 * length(placements[row].centre));
    }
    ASSERT_EQ(loops[3].points.size(), 180u);
    EXPECT_EQ(loops[3].around, 2);
    // The Moon's points are offsets from row 2, the Earth, whose centre has to be taken from the
    // Moon's before comparing.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(loops[3].points[0][static_cast<std::size_t>(k)],
                    placements[3].centre[k] - placements[2].centre[k], 1e-3);
    // How far in and out, and how far above and below the ecliptic: the
    // orbits' eccentricities (Mercury 0.206, Pluto 0.249) and
    // inclinations (Mercury 7.0, Pluto 17.1 degrees, the Moon 5.1).
    const struct
    {
        // The Moon's row expects an eccentricity of 0: it is held 3 units from the Earth, so its
        // loop is a tilted circle.
        std::size_t row;
        double eccentricity, inclination;
    } shapes[] = {{1, 0.206, 7.0}, {2, 0.0167, 0.0}, {4, 0.249, 17.1}, {3, 0.0, 5.15}};
    for (const auto& shape : shapes)
    {
        double nearest = 1e30, farthest = 0.0, highest = 0.0;
        for (const auto& p : loops[shape.row].points)
        {
            const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            // y is up from the ecliptic, so asin(|y| / r) is the angle above or below it, and its
            // largest value on the loop is the inclination.
            highest = std::max(highest, std::asin(std::fabs(p[1]) / r) * 180.0 / M_PI);
        }
        // The ends of an ellipse lie at a(1 - e) and a(1 + e), so difference over sum is e
        // whatever the scale: for Mercury 0.412 / 2 = 0.206.
        EXPECT_NEAR((farthest - nearest) / (farthest + nearest), shape.eccentricity, 0.01) << shape.row;
        EXPECT_NEAR(highest, shape.inclination, 0.3) << shape.row;
    }
}

TEST(SkyClock, RunsAtItsRateOnTheFrameClockUnlessHeld)
{
    SkyClock clock(at("2027-08-02T10:07:00Z"));
    // Readings are in milliseconds. The clock moves by the difference between two, so the first
    // has nothing to be measured from.
    clock.tick(5000, false);
    EXPECT_EQ(clock.time().isoText(), "2027-08-02T10:07:00Z") << "the first reading only starts";
    clock.tick(6000, false);
    EXPECT_EQ(clock.time().isoText(), "2027-08-02T10:07:01Z");
    // Three rungs up from real time: a minute, an hour, then a day a second.
    clock.faster();
    clock.faster();
    clock.faster();
    EXPECT_EQ(clock.rateText(), "1 day/s");
    // 2000 ms at a day a second are two days.
    clock.tick(8000, false);
    EXPECT_EQ(clock.time().isoText(), "2027-08-04T10:07:01Z");
    // A held reading is still taken in. Otherwise the next tick would count from 8000 and leap
    // 52.5 days; as it is, it counts 500 ms, which is 12 hours.
    clock.tick(60000, true);
    EXPECT_EQ(clock.time().isoText(), "2027-08-04T10:07:01Z") << "held, it stands";
    clock.tick(60500, false);
    EXPECT_EQ(clock.time().isoText(), "2027-08-04T22:07:01Z") << "and goes on from the release";
    // Back to real time first, so the two steps down cross zero: one to real time backwards, the
    // next to a minute a second backwards.
    clock.normal();
    clock.slower();
    clock.slower();
    EXPECT_EQ(clock.rateText(), "-1 minute/s");
    // One second at -60 takes the time from 22:07:01 to 22:06:01.
    clock.tick(61500, false);
    EXPECT_EQ(clock.time().isoText(), "2027-08-04T22:06:01Z") << "backwards";

    // A rate need not be one of the rungs; such a one is worded in plain seconds a second.
    clock.setRate(90.0);
    EXPECT_EQ(clock.rateText(), "90 s/s");
    clock.faster(); // from the nearest rung, a minute a second
    EXPECT_EQ(clock.rateText(), "1 hour/s");
    const struct
    {
        double rate;
        const char* words;
    } words[] = {{1.0, "real time"}, {-1.0, "real time backwards"}, {604800.0, "1 week/s"},
                 {-31557600.0, "-1 year/s"}, {0.5, "0.5 s/s"}};
    // The form of rateText that takes a rate needs no clock. 604800 is 7 days of 86400 seconds and
    // 31557600 is 365.25 of them.
    for (const auto& w : words)
        EXPECT_EQ(SkyClock::rateText(w.rate), w.words);
}

} // namespace
