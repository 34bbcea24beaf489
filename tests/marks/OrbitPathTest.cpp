// Orbit lines against the bodies' own motion: for every planet and moon,
// at counters early and late in a turn, seen from afar and from the follow
// camera's place beside the body, the line passes within a pixel of the
// body's centre as the body itself computes it.
#include "gengine/objects/Moon.h"
#include "marks/OrbitPath.h"
#include "gengine/objects/Planet.h"
#include "marks/ScreenProjection.h"

#include "GlContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using GE::OrbitPath;
using GE::ProjectedPoint;
using GE::SceneBody;
using GE::SceneTable;
using GE::ScenePoint;
using GE::ScreenProjection;
using GE::ViewPose;

const int windowWidth = 1920;
const int windowHeight = 1080;
const int segments = 360;

// The body's centre after the updates that bring its counter to `count`,
// as the real object reports it.
ScenePoint centreOf(const SceneBody& body, unsigned int count)
{
    ensureGlContext();
    float x = 0, y = 0, z = 0;
    if (body.kind == GE::BodyKind::Moon)
    {
        const SceneBody& parent = SceneTable::body(body.parent);
        GE::Moon moon(1.0f, parent.orbitDistance, body.moonDistance, parent.orbitSpeed, 1);
        while (moon.getCount() < count)
            moon.update();
        moon.getPosition(x, y, z);
    }
    else
    {
        GE::Planet planet(1.0f, body.orbitDistance, body.orbitSpeed, body.axialTilt);
        while (planet.getCount() < count)
            planet.update();
        planet.getPosition(x, y, z);
    }
    return {x, y, z};
}

// The follow camera's place beside a body at this centre.
ViewPose followPose(const SceneBody& body, const ScenePoint& centre)
{
    const float distance = centre[0] < 0.0f ? -body.view.distance : body.view.distance;
    return {{centre[0] - distance, body.view.eyeHeight, centre[2] + body.view.eyeZOffset},
            {centre[0], 0.0f, centre[2]}};
}

double segmentDistance(double px, double py, const ProjectedPoint& a, const ProjectedPoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0.0 ? ((px - a.x) * dx + (py - a.y) * dy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Pixels from the projected centre to the nearest projected piece of the
// line drawn at lineCount; infinity when the centre is off the picture.
double pixelsOff(const OrbitPath& path, unsigned int lineCount, const ScenePoint& centre,
                 const ScreenProjection& projection)
{
    const ProjectedPoint c = projection.project(centre[0], centre[1], centre[2]);
    if (!c.inFront)
        return std::numeric_limits<double>::infinity();
    std::vector<ScenePoint> line;
    for (const ScenePoint& point : path.loop(segments))
        line.push_back(path.toScene(lineCount, point));
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        ScenePoint a = line[i];
        ScenePoint b = line[(i + 1) % line.size()];
        // Cut a piece at the near plane, as OpenGL clips it.
        const double da = projection.project(a[0], a[1], a[2]).depth - 1.001;
        const double db = projection.project(b[0], b[1], b[2]).depth - 1.001;
        if (da <= 0.0 && db <= 0.0)
            continue;
        if (da < 0.0 || db < 0.0)
        {
            ScenePoint& behind = da < 0.0 ? a : b;
            const double t = da / (da - db);
            for (int k = 0; k < 3; ++k)
                behind[k] = static_cast<float>(a[k] + (b[k] - a[k]) * t);
        }
        nearest = std::min(nearest, segmentDistance(c.x, c.y, projection.project(a[0], a[1], a[2]),
                                                    projection.project(b[0], b[1], b[2])));
    }
    return nearest;
}

// Early and late in a turn; the fast bodies wrap at 36001.
const unsigned int counts[] = {2, 3, 1001, 35999, 150000};

TEST(OrbitPath, EveryBodySitsOnItsLineWithinAPixel)
{
    const ViewPose startView = {{0.0f, 0.0f, 150.0f}, {0.0f, 0.0f, 0.0f}};
    const ViewPose highAbove = {{0.0f, 9000.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    for (const SceneBody& body : SceneTable::bodies())
    {
        if (!OrbitPath::hasPath(body))
            continue;
        const OrbitPath path = OrbitPath::of(body);
        for (unsigned int count : counts)
        {
            if (static_cast<double>(count) * body.orbitSpeed >= 360.0 ||
                (body.kind == GE::BodyKind::Moon &&
                 static_cast<double>(count) * SceneTable::body(body.parent).orbitSpeed >= 360.0))
                continue;
            const ScenePoint centre = centreOf(body, count);
            const ViewPose views[] = {startView, highAbove, followPose(body, centre)};
            for (const ViewPose& view : views)
            {
                const ScreenProjection projection(view, 45.0f, 1.0f, windowWidth, windowHeight);
                const ProjectedPoint c = projection.project(centre[0], centre[1], centre[2]);
                const bool inPicture =
                    c.inFront && c.x >= 0 && c.x < windowWidth && c.y >= 0 && c.y < windowHeight;
                if (!inPicture)
                    continue;
                EXPECT_LE(pixelsOff(path, count, centre, projection), 1.0)
                    << body.title << " at count " << count << " seen from (" << view.eye[0]
                    << ", " << view.eye[1] << ", " << view.eye[2] << ")";
            }
        }
    }
}

// A planet's line is the whole way it goes: where it will be many frames
// on lies on the line drawn now.
TEST(OrbitPath, APlanetsLaterPlacesLieOnTodaysLine)
{
    const ViewPose highAbove = {{0.0f, 16000.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    const ScreenProjection projection(highAbove, 45.0f, 1.0f, windowWidth, windowHeight);
    for (const SceneBody& body : SceneTable::bodies())
    {
        if (body.kind != GE::BodyKind::Planet)
            continue;
        const OrbitPath path = OrbitPath::of(body);
        for (unsigned int later : {500u, 9000u, 20000u})
            EXPECT_LE(pixelsOff(path, 2, centreOf(body, 2 + later), projection), 1.0)
                << body.title << " " << later << " frames on";
    }
}

TEST(OrbitPath, ALinesRadiusIsWhatItsBodyCircles)
{
    EXPECT_FLOAT_EQ(OrbitPath::of(SceneTable::body(SceneTable::indexOf("saturn"))).radius(),
                    1500.0f);
    EXPECT_FLOAT_EQ(OrbitPath::of(SceneTable::body(SceneTable::indexOf("io"))).radius(), 25.0f);
    EXPECT_FALSE(OrbitPath::hasPath(SceneTable::body(SceneTable::indexOf("sun"))));
    EXPECT_FALSE(OrbitPath::hasPath(SceneTable::body(SceneTable::indexOf("saturn_rings"))));
}

TEST(OrbitPath, LinesFadeFromManyRadiiAwayAndAreGoneFarBeyond)
{
    struct Case
    {
        double distance;
        float radius;
        float least, most;
    };
    const Case cases[] = {
        {0.0, 3.0f, 1.0f, 1.0f},      {150.0, 3.0f, 1.0f, 1.0f},   // the Moon's circle from Earth
        {400.0, 3.0f, 0.05f, 0.95f},  {5000.0, 3.0f, 0.0f, 0.0f},  // ... and from far away
        {9000.0, 69.8f, 0.2f, 0.8f},  {12000.0, 7375.0f, 1.0f, 1.0f},
        {1e9, 7375.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const float fade = OrbitPath::fade(c.distance, c.radius);
        EXPECT_GE(fade, c.least) << c.distance << " from radius " << c.radius;
        EXPECT_LE(fade, c.most) << c.distance << " from radius " << c.radius;
    }
    float previous = 1.0f;
    for (double d = 0.0; d < 2000.0; d += 10.0)
    {
        const float fade = OrbitPath::fade(d, 3.0f);
        EXPECT_LE(fade, previous) << d;
        previous = fade;
    }
}

} // namespace
