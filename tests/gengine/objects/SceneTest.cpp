// The scene kinds: positions and counters against their closed forms, the
// drawn centre against the reported position, and the state every draw
// must leave behind.
#include "gengine/objects/Background.h"
#include "gengine/engine/Camera.h"
#include "gengine/engine/Engine.h"
#include "gengine/objects/Moon.h"
#include "gengine/objects/Planet.h"
#include "gengine/objects/Rings.h"
#include "gengine/objects/Ship.h"
#include "gengine/objects/Sun.h"
#include "view/View.h"
#include "view/ViewVolume.h"

#include "Feedback.h"
#include "FixtureAssets.h"
#include "GlContext.h"
#include "TestFiles.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

namespace
{
// The base the engine's list holds is its virtual operations and nothing
// more; what the kinds share is the class beneath it.
static_assert(std::is_abstract<GE::Object>::value, "GE::Object is abstract");
static_assert(sizeof(GE::Object) == sizeof(void*), "GE::Object holds no data, only its virtual table");
static_assert(std::is_base_of<GE::SceneObject, GE::Background>::value &&
                  std::is_base_of<GE::SceneObject, GE::Sun>::value &&
                  std::is_base_of<GE::SceneObject, GE::Planet>::value &&
                  std::is_base_of<GE::SceneObject, GE::Moon>::value &&
                  std::is_base_of<GE::SceneObject, GE::Rings>::value &&
                  std::is_base_of<GE::SceneObject, GE::Ship>::value,
              "every kind shares GE::SceneObject");

// Builds bodies of each kind, moves them with update and compares their counters, positions, drawn
// vertices and leftover GL state with values worked out in the test. A counter starts at 1, update
// adds one, and draw or wrapCount takes it back to 1 once it has made a full turn, so the order of
// update and draw matters in the wrap tests. The fixture shares one GL context and one run folder
// across the suite, and resets input, matrix, active unit and error flags before each test.
// Expected angles take the count times the speed in float first and turn to radians in double.
const double degrees = 3.14159265358979323846 / 180.0;

// Kinds load their files relative to the working directory, so the whole
// suite runs inside a tiny run folder.
class Scene : public ::testing::Test
{
protected:
    // Runs once for the suite. The context comes first because the bodies built in the tests make
    // GL calls, and the folder is filled before it becomes the working directory. Both pointers
    // are owned here and released in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        ensureGlContext();
        runDir = new TempDir();
        writeFixtureRunDir(runDir->path());
        // A square ring whose emitted vertices are centred on the origin.
        writeFile(runDir->file("models/square.ms3d"),
                  milkshapeBytes({{10, 0, 0}, {0, 0, -10}, {-10, 0, 0}, {0, 0, 10}},
                                 {{0, 1, 2}, {2, 3, 0}}));
        inRunDir = new ScopedChdir(runDir->path());
    }
    // Takes things down in the reverse of their set-up: the working directory object goes while
    // the folder it refers to still exists.
    static void TearDownTestSuite()
    {
        delete inRunDir;
        delete runDir;
    }
    // The matrix has to be the identity because several tests draw without setting a camera. The
    // loop empties the GL error flags, so that an error raised by an earlier test is not blamed on
    // the next one that asks.
    void SetUp() override
    {
        resetInput();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glActiveTexture(GL_TEXTURE0);
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    static TempDir* runDir;
    static ScopedChdir* inRunDir;
};
TempDir* Scene::runDir = nullptr;
ScopedChdir* Scene::inRunDir = nullptr;

// Calls update count - from times, with from standing for the counter's present value. Passing 0
// makes count a plain number of updates; passing 1 to a fresh body, whose counter is 1, brings the
// counter to exactly count. It neither draws nor wraps.
template <typename Body>
void stepTo(Body& body, unsigned int count, unsigned int from)
{
    for (unsigned int c = from; c < count; ++c)
        body.update();
}

// The orbit lies in the y = 0 plane, with z running negative for a positive distance. After 4500
// updates at 0.01 the count is 4501, the angle 45.01 degrees, and a distance of 152 gives x near
// 107.46 and z near -107.50. A negative distance starts the body on the opposite side.
TEST_F(Scene, PlanetPositionFollowsTheOrbitClosedForm)
{
    struct Case
    {
        float distance, speed;
        unsigned int updates;
    };
    const Case cases[] = {{152.0f, 0.01f, 1},       {152.0f, 0.01f, 4500},  {-1500.0f, 0.001f, 1},
                          {-1500.0f, 0.001f, 90000}, {69.8f, 0.01f, 35000}, {7375.0f, 0.001f, 1000}};
    for (const Case& c : cases)
    {
        GE::Planet planet(1.0f, c.distance, c.speed, 10.0f);
        stepTo(planet, c.updates, 0);
        EXPECT_EQ(planet.getCount(), c.updates + 1);
        // y starts at 1 so that a getPosition which left it unwritten would fail the check for 0.
        float x = 0, y = 1, z = 0;
        planet.getPosition(x, y, z);
        // The product is rounded to float before widening, as a float counter times a float speed
        // would be; a double product would differ slightly at large counts.
        const double a = static_cast<double>(static_cast<float>(planet.getCount()) * c.speed) * degrees;
        // The allowance grows with the orbit, since a float angle error moves a far body further:
        // about 0.016 at 152 and 0.74 at 7375.
        const double tolerance = 1e-4 * std::fabs(c.distance) + 1e-3;
        EXPECT_NEAR(x, c.distance * std::cos(a), tolerance) << c.distance << " after " << c.updates;
        EXPECT_NEAR(y, 0.0, 1e-6);
        EXPECT_NEAR(z, -c.distance * std::sin(a), tolerance) << c.distance << " after " << c.updates;
    }
}

// The moon's offset from its planet turns by the orbit angle a plus half a degree per count, b.
// With 777 updates at 0.01 the count is 778, so a is 7.78 and b is 389; their sum is 36.78 degrees
// past a full turn, and a moon distance of 3 gives an offset of about (2.40, -1.80) in x and z.
// This holds only while both counters agree, which is why the moon is built from the planet's
// count.
TEST_F(Scene, MoonCirclesItsPlanetInLockStep)
{
    struct Case
    {
        float planetDistance, moonDistance, speed;
        unsigned int updates;
    };
    const Case cases[] = {{152.0f, 3.0f, 0.01f, 1},   {152.0f, 3.0f, 0.01f, 777},
                          {800.0f, -25.0f, 0.001f, 5}, {800.0f, 37.8f, 0.001f, 5000}};
    for (const Case& c : cases)
    {
        GE::Planet planet(1.0f, c.planetDistance, c.speed, 0.0f);
        GE::Moon moon(0.3f, c.planetDistance, c.moonDistance, c.speed, planet.getCount());
        stepTo(planet, c.updates, 0);
        stepTo(moon, c.updates, 0);
        EXPECT_EQ(moon.getCount(), planet.getCount());
        float px = 0, py = 0, pz = 0, mx = 0, my = 0, mz = 0;
        planet.getPosition(px, py, pz);
        moon.getPosition(mx, my, mz);
        // The distance may be negative, as in the -25 case, while the separation measured here
        // cannot be, hence the absolute value.
        EXPECT_NEAR(std::hypot(mx - px, mz - pz), std::fabs(c.moonDistance), 2e-3);
        const double b = static_cast<double>(static_cast<float>(moon.getCount()) * 0.5f) * degrees;
        const double a = static_cast<double>(static_cast<float>(moon.getCount()) * c.speed) * degrees;
        EXPECT_NEAR(mx - px, c.moonDistance * std::cos(a + b), 2e-3);
        EXPECT_NEAR(mz - pz, -c.moonDistance * std::sin(a + b), 2e-3);
    }
}

// A recorded flight places the bodies at a time instead of stepping them:
// at a whole number of steps they stand exactly where the steps, each
// closed by its wrap, lead; half a step on they stand half way.
TEST_F(Scene, APlacedTimeIsWhereTheStepsLead)
{
    // At 0.01 the wrap falls at count 36001, which 36000 steps reach from a start of 1. The values
    // around it cover the last count before the wrap, the wrap itself and the counts after it;
    // 90000 steps pass it twice.
    const unsigned int stepCounts[] = {1, 359, 360, 361, 36000, 36001, 36002, 90000};
    for (const unsigned int steps : stepCounts)
    {
        GE::Planet planet(1.0f, 152.0f, 0.01f, 23.4f);
        GE::Moon moon(0.3f, 152.0f, 3.0f, 0.01f, planet.getCount());
        for (unsigned int i = 0; i < steps; ++i)
        {
            planet.update();
            moon.update();
            // The wrap after the last step is left out, because a placed time stands for the
            // moment between update and wrap. After 36000 steps the counter therefore reads 36001,
            // and after 36001 steps it reads 2.
            if (i + 1 < steps)
            {
                planet.wrapCount();
                moon.wrapCount();
            }
        }
        GE::Planet placedPlanet(1.0f, 152.0f, 0.01f, 23.4f);
        GE::Moon placedMoon(0.3f, 152.0f, 3.0f, 0.01f, placedPlanet.getCount());
        placedPlanet.setSceneTime(steps);
        placedMoon.setSceneTime(steps);
        EXPECT_EQ(placedPlanet.getCount(), planet.getCount()) << steps;
        EXPECT_EQ(placedMoon.getCount(), moon.getCount()) << steps;
        float a[3], b[3], c[3], d[3];
        planet.getPosition(a[0], a[1], a[2]);
        placedPlanet.getPosition(b[0], b[1], b[2]);
        moon.getPosition(c[0], c[1], c[2]);
        placedMoon.getPosition(d[0], d[1], d[2]);
        // The floats are compared exactly: placing must go through the same arithmetic as
        // stepping, so that a recorded flight and a live one agree to the bit.
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(a[k], b[k]) << steps;
            EXPECT_EQ(c[k], d[k]) << steps;
        }

        // One whole step further gives the other end of the interval. b was read before
        // placedPlanet is moved on by half a step, so it still holds the near end.
        GE::Planet next(1.0f, 152.0f, 0.01f, 23.4f);
        next.setSceneTime(steps + 1);
        placedPlanet.setSceneTime(steps + 0.5);
        float e[3], f[3];
        next.getPosition(e[0], e[1], e[2]);
        placedPlanet.getPosition(f[0], f[1], f[2]);
        // Across a wrap the next count falls back, from 36001 to 2 for instance, and the midpoint
        // is not compared. Elsewhere one step covers about 0.027 units of the orbit, so the 1e-3
        // allowance tells half way from either end, while the bend of the arc over so short a
        // stretch is far smaller.
        if (next.getCount() > placedPlanet.getCount()) // not across a wrap
        {
            EXPECT_NEAR(f[0], (b[0] + e[0]) / 2.0f, 1e-3) << steps;
            EXPECT_NEAR(f[2], (b[2] + e[2]) / 2.0f, 1e-3) << steps;
        }
    }
}

// A body the view being drawn cannot show leaves out its drawing, not its
// wrap: the counters run the same whether it is seen or not.
TEST_F(Scene, CountersWrapAtAFullOrbitOnTheExactProduct)
{
    struct Case
    {
        float speed;
        unsigned int wrapCount; // the first count whose product reaches 360
    };
    // 0.01f is a little below 0.01 and 0.001f a little above 0.001.
    const Case cases[] = {{0.01f, 36001}, {0.001f, 360000}, {1.0f, 360}};
    View away; // from far out, looking away from every orbit
    away.eye[2] = 500.0;
    away.centre[2] = 600.0;
    const ViewVolume unseen(away);
    for (const ViewVolume* volume : {static_cast<const ViewVolume*>(nullptr), &unseen})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(volume == nullptr ? "no view" : "a view that shows none of them");
            GE::Planet planet(1.0f, 10.0f, c.speed, 0.0f);
            GE::Moon moon(0.3f, 10.0f, 1.0f, c.speed, 1);
            GE::Rings rings(0.0f, 10.0f, c.speed, "models//square.ms3d", 1);
            GE::Sun sun;
            for (GE::SceneObject* object :
                 {static_cast<GE::SceneObject*>(&planet), static_cast<GE::SceneObject*>(&moon),
                  static_cast<GE::SceneObject*>(&rings), static_cast<GE::SceneObject*>(&sun)})
                object->setViewVolume(volume);
            stepTo(planet, c.wrapCount - 1, 1);
            stepTo(moon, c.wrapCount - 1, 1);
            stepTo(rings, c.wrapCount - 1, 1);
            stepTo(sun, 3599, 1);
            planet.draw();
            moon.draw();
            rings.draw();
            sun.draw();
            EXPECT_EQ(planet.getCount(), c.wrapCount - 1) << "no wrap one step early";
            planet.update();
            moon.update();
            rings.update();
            sun.update();
            planet.draw();
            moon.draw();
            rings.draw();
            sun.draw();
            EXPECT_EQ(planet.getCount(), 1u) << c.speed;
            EXPECT_EQ(moon.getCount(), 1u) << "a moon wraps with its planet";
            EXPECT_EQ(rings.getCount(), 1u) << "rings wrap with their planet";
            EXPECT_EQ(sun.getCount(), 1u) << "the Sun at its full turn";
            planet.update();
            EXPECT_EQ(planet.getCount(), 2u);
        }
}

// Each count is a tenth of a degree of spin, so 3599 stands for 359.9 degrees and must survive a
// draw, while 3600 completes the turn and becomes 1.
TEST_F(Scene, SunSpinsAndWrapsAtAFullTurn)
{
    GE::Sun sun;
    EXPECT_EQ(sun.getCount(), 1u);
    sun.update();
    EXPECT_EQ(sun.getCount(), 2u) << "the first frame draws a 0.2 degree spin";
    stepTo(sun, 3599, 2);
    sun.draw();
    EXPECT_EQ(sun.getCount(), 3599u);
    sun.update();
    sun.draw();
    EXPECT_EQ(sun.getCount(), 1u) << "count 3600 is a full turn";
    sun.update();
    EXPECT_EQ(sun.getCount(), 2u);
}

// Compares the centre of the vertices that draw emits with getPosition, so the transforms used for
// drawing cannot drift from the reported position. The 1234 updates run without a draw and stay
// below the wrap: the counts end at 1235, which is 12.35 degrees at 0.01 and 1.235 at 0.001.
TEST_F(Scene, DrawnCentreIsTheReportedPosition)
{
    GE::Planet planet(1.27f, 152.0f, 0.01f, 23.4f);
    GE::Planet farPlanet(11.938f, -1500.0f, 0.001f, 3.13f);
    GE::Moon moon(0.3429f, 152.0f, 3.0f, 0.01f, 1);
    // Tilt, distance, speed and starting count match farPlanet, which makes its reported position
    // valid for the rings. The square model is used because its emitted vertices average to the
    // origin.
    GE::Rings rings(3.13f, -1500.0f, 0.001f, "models//square.ms3d", 1);
    for (int frame = 0; frame < 1234; ++frame)
    {
        planet.update();
        farPlanet.update();
        moon.update();
        rings.update();
    }
    struct Case
    {
        const char* name;
        GE::Object* drawn;
        GE::Object* reported;
    };
    // The rings report no position of their own: they share their planet's.
    const Case cases[] = {{"planet", &planet, &planet},
                          {"moon", &moon, &moon},
                          {"far planet", &farPlanet, &farPlanet},
                          {"rings", &rings, &farPlanet}};
    for (const Case& c : cases)
    {
        float x = 0, y = 0, z = 0;
        c.reported->getPosition(x, y, z);
        const Point centre = centroid(captureVertices([&c]() { c.drawn->draw(); }, 2000.0f));
        EXPECT_NEAR(centre[0], x, 0.05f) << c.name;
        EXPECT_NEAR(centre[1], y, 0.05f) << c.name;
        EXPECT_NEAR(centre[2], z, 0.05f) << c.name;
    }
    // The starting values add up to 6, so the rings have to write their outputs, unlike the kinds
    // that leave them untouched.
    float rx = 1, ry = 2, rz = 3;
    rings.getPosition(rx, ry, rz);
    EXPECT_EQ(rx + ry + rz, 0.0f) << "rings report (0, 0, 0)";
}

// In the sky of a date a body's map lies on it by its axes: the texel at
// east longitude l and latitude b of its map stands, from the centre, at
// cos b (cos l M + sin l E) + sin b P, for the Sun (which has no orbit,
// only its spin) as for a planet.
TEST_F(Scene, APlacedBodysMapFacesItsAxes)
{
    GE::Sun sun;
    GE::Planet planet(1.27f, 152.0f, 0.01f, 23.4f);
    BodyPlacement placement;
    placement.placed = true;
    // A pole 25 degrees from the vertical and a meridian square to it.
    const float tilt = static_cast<float>(25.0 * degrees);
    const float pole[3] = {std::sin(tilt) * 0.6f, std::cos(tilt), -std::sin(tilt) * 0.8f};
    const float meridian[3] = {0.8f, 0.0f, 0.6f};
    std::copy(pole, pole + 3, placement.pole);
    std::copy(meridian, meridian + 3, placement.meridian);
    const float east[3] = {pole[1] * meridian[2] - pole[2] * meridian[1],
                           pole[2] * meridian[0] - pole[0] * meridian[2],
                           pole[0] * meridian[1] - pole[1] * meridian[0]};
    struct Case
    {
        const char* name;
        std::function<void(const BodyPlacement&)> place;
        GE::Object* body;
        float centre[3];
        float radius;
    };
    const Case cases[] = {
        {"sun", [&](const BodyPlacement& p) { sun.placeInSky(p); }, &sun, {0.0f, 0.0f, 0.0f}, GE::Sun::getRadius()},
        {"planet", [&](const BodyPlacement& p) { planet.placeInSky(p); }, &planet, {300.0f, 20.0f, -40.0f}, 1.27f},
    };
    for (const Case& c : cases)
    {
        std::copy(c.centre, c.centre + 3, placement.centre);
        c.place(placement);
        const std::vector<TexturedPoint> vertices = captureTexturedVertices([&]() { c.body->draw(); }, 2000.0f);
        int onBody = 0;
        double worst = 0.0;
        for (const TexturedPoint& v : vertices)
        {
            double out[3];
            for (int k = 0; k < 3; ++k)
                out[k] = v.position[static_cast<std::size_t>(k)] - c.centre[k];
            const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
            if (std::fabs(length - c.radius) > 0.01 * c.radius)
                continue; // the Sun's corona
            ++onBody;
            const double l = 2.0 * M_PI * (v.s - 0.5), b = M_PI * (v.t - 0.5);
            double apart = 0.0;
            for (int k = 0; k < 3; ++k)
            {
                const double charted = std::cos(b) * (std::cos(l) * meridian[k] + std::sin(l) * east[k]) +
                                       std::sin(b) * pole[k];
                apart += (out[k] / length - charted) * (out[k] / length - charted);
            }
            worst = std::max(worst, std::sqrt(apart));
        }
        EXPECT_GT(onBody, 20 * 20) << c.name;
        EXPECT_LT(worst, 1e-3) << c.name << ": a texel away from where its axes put it";
        c.place(BodyPlacement());
    }
    // Handed back to its counter, the Sun's pole (its map's top row) is
    // vertical again.
    float offAxis = 0.0f;
    for (const TexturedPoint& v : captureTexturedVertices([&]() { sun.draw(); }, 2000.0f))
        if (v.t > 0.999f)
            offAxis = std::max(offAxis, std::hypot(v.position[0], v.position[2]));
    EXPECT_LT(offAxis, 0.01f) << "the unplaced Sun's pole";
}

// The camera is set inside the captured call, so the ship draws with a real view on the matrix and
// has to cancel it. The second view is far away and looks in another direction; any part of it
// left in the ship's transform would move the vertices.
TEST_F(Scene, ShipStaysPutInEyeSpaceWhateverTheCamera)
{
    GE::Ship ship;
    const auto viewFrom = [&ship](float ex, float ey, float ez, float cx, float cy, float cz) {
        return captureVertices(
            [&]() {
                glLoadIdentity();
                gluLookAt(ex, ey, ez, cx, cy, cz, 0, 1, 0);
                ship.draw();
            },
            10.0f, true);
    };
    const std::vector<Point> start = viewFrom(0, 0, 150, 0, 0, 0);
    const std::vector<Point> moved = viewFrom(900, -40, -3000, 913, -39.5f, -3007);
    // With no vertices the loops below would pass without comparing anything, and unequal lists
    // could not be indexed together.
    ASSERT_FALSE(start.empty());
    ASSERT_EQ(start.size(), moved.size());
    for (std::size_t i = 0; i < start.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(start[i][k], moved[i][k], 1e-3f) << "vertex " << i;
    // The fixture fan spans 0.1 scene units around the ship's origin, which
    // sits half a unit below the eye and two ahead of it.
    for (const Point& p : start)
    {
        EXPECT_NEAR(p[1], -0.5f, 1e-3f);
        EXPECT_NEAR(p[2], -2.0f, 0.11f);
    }
}

// The eye is moved after the background is built, so draw must read the view it was given and not
// a copy from construction. The view therefore has to outlive the background, which the order of
// declaration ensures here.
TEST_F(Scene, BackgroundIsCentredOnTheEye)
{
    View drawn;
    GE::Background background(drawn);
    drawn.eye[0] = 400.0;
    drawn.eye[1] = -50.0;
    drawn.eye[2] = 1234.0;
    const Point centre = centroid(captureVertices([&]() { background.draw(); }, 20000.0f));
    EXPECT_NEAR(centre[0], 400.0f, 2.0f);
    EXPECT_NEAR(centre[1], -50.0f, 2.0f);
    EXPECT_NEAR(centre[2], 1234.0f, 2.0f);
}

// The sky map is a chart of the ecliptic of J2000 (longitude 0 in the
// middle column, growing to the right; north up), and the scene's frame is
// that ecliptic's: +y its north pole, +x the equinox, longitude 90 degrees
// along -z. Every vertex of the star sphere must stand, seen from the eye,
// in the direction its texture coordinates chart.
TEST_F(Scene, BackgroundShowsEachSkyTexelInItsEclipticDirection)
{
    View drawn;
    GE::Background background(drawn);
    drawn.eye[0] = 300.0;
    drawn.eye[1] = 20.0;
    drawn.eye[2] = -700.0;
    const double pi = 3.14159265358979;
    const std::vector<TexturedPoint> vertices = captureTexturedVertices([&]() { background.draw(); }, 20000.0f);
    ASSERT_GT(vertices.size(), 20u * 20u);
    double worst = 0.0;
    for (const TexturedPoint& v : vertices)
    {
        const double longitude = 2.0 * pi * (v.s - 0.5);
        const double latitude = pi * (v.t - 0.5);
        const double charted[3] = {std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                                   -std::cos(latitude) * std::sin(longitude)};
        double seen[3] = {v.position[0] - drawn.eye[0], v.position[1] - drawn.eye[1], v.position[2] - drawn.eye[2]};
        const double length = std::sqrt(seen[0] * seen[0] + seen[1] * seen[1] + seen[2] * seen[2]);
        double apart = 0.0;
        for (int k = 0; k < 3; ++k)
            apart += (seen[k] / length - charted[k]) * (seen[k] / length - charted[k]);
        worst = std::max(worst, std::sqrt(apart));
    }
    EXPECT_LT(worst, 1e-3) << "a sky texel drawn away from its ecliptic direction";
}

// A name that GL rejects leaves value at 0 and raises an error flag, which the later glGetError
// check would report.
GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// After each draw no program may be current, blending and texturing must be off, the units used
// must have nothing bound, and the matrix must be as before. The active unit is the exception: it
// stays on the last unit used, so the planet with its five ends on GL_TEXTURE4. Code that draws
// next has to choose its own unit.
TEST_F(Scene, EveryDrawLeavesTheStateAsItFoundIt)
{
    const View drawn;
    GE::Background background(drawn);
    GE::Sun sun;
    GE::Planet planet(1.27f, 152.0f, 0.01f, 23.4f);
    GE::Moon moon(0.3429f, 152.0f, 3.0f, 0.01f, 1);
    GE::Rings rings(3.13f, -1500.0f, 0.001f, "models//saturn_rings.ms3d", 1);
    GE::Ship ship;
    planet.setTexture("textures//earth.bmp", 0);
    planet.setTexture("textures//earth_night.bmp", 1);
    planet.setTexture("textures//earth_clouds.bmp", 2);
    planet.setSpecularTexture("textures//earth_spec.bmp");
    planet.setNoiseTexture("textures//noise.bmp");
    planet.setShader("shaders//earth.vert", "shaders//earth.frag");
    moon.addTexture("textures//moon.bmp");
    moon.setNoiseTexture("textures//noise.bmp");
    moon.setShader("shaders//moon.vert", "shaders//moon.frag");
    rings.setTexture("textures//saturn_rings.bmp", 0);
    rings.setTexture("textures//saturn_rings_alpha.bmp", 1);
    rings.setNoiseTexture("textures//noise.bmp");
    rings.setShader("shaders//saturn_rings.vert", "shaders//saturn_rings.frag");
    ship.setTexture("textures//ship.bmp", 0);
    ship.setTexture("textures//ship_glow.bmp", 1);
    ship.setSpecularTexture("textures//ship_spec.bmp");
    ship.setNoiseTexture("textures//noise.bmp");
    ship.setShader("shaders//ship.vert", "shaders//ship.frag");

    struct Case
    {
        const char* name;
        GE::Object* object;
        int unitsUsed; // the last one stays active
    };
    const Case cases[] = {{"background", &background, 1}, {"sun", &sun, 3},   {"planet", &planet, 5},
                          {"moon", &moon, 3},             {"rings", &rings, 4}, {"ship", &ship, 4}};
    glLoadIdentity();
    gluLookAt(0, 20, 150, 0, 0, 0, 0, 1, 0);
    GLfloat before[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    // Every draw starts on a unit none of them uses, so texturing switched
    // on where the draw happens to start, and not switched off there, shows.
    const int units = integer(GL_MAX_TEXTURE_UNITS);
    const GLenum startUnit = static_cast<GLenum>(GL_TEXTURE0 + units - 1);
    // Texturing is switched per unit, so each one is turned off by itself to give the checks a
    // known start.
    for (int unit = 0; unit < units; ++unit)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
    }
    for (const Case& c : cases)
    {
        glActiveTexture(startUnit);
        c.object->update();
        c.object->draw();
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0) << c.name;
        // Must be read before the loop below, which changes the active unit as it goes; the next
        // case sets the starting unit again.
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + c.unitsUsed - 1) << c.name;
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.name;
        for (int unit = 0; unit < units; ++unit)
        {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << c.name << " unit " << unit;
            if (unit < c.unitsUsed)
            {
                EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << c.name << " unit " << unit;
            }
        }
        GLfloat after[16] = {};
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        // Exact equality suits a matrix saved and restored. Undoing a transform by applying its
        // inverse could leave rounding behind and would fail.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(after[i], before[i]) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
    }
}

// Callers may pass outputs that already hold something, so the Sun, the ship and the background
// must not write to them. The calls go through GE::Object pointers, as generic scene code would
// make them.
TEST_F(Scene, PositionlessKindsLeaveTheOutputsAlone)
{
    GE::Sun sun;
    GE::Ship ship;
    const View drawn;
    GE::Background background(drawn);
    for (GE::Object* object : std::vector<GE::Object*>{&sun, &ship, &background})
    {
        float x = 7, y = 8, z = 9;
        object->getPosition(x, y, z);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 8);
        EXPECT_EQ(z, 9);
    }
}
} // namespace
