// StereoScene: the tiles of both eyes are drawn one at a time into one
// picture and stitched into their half of the frame as soon as each is
// read back. The left eye stands to the left of each direction, so it
// sees a near body further right against the sky than the right eye does.
#include "projection/StereoScene.h"

#include "projection/CameraFrame.h"

#include "gengine/engine/Engine.h"
#include "offline/EngineScene.h"
#include "gengine/objects/BodySphere.h"
#include "sky/SkyTime.h"
#include "view/View.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace Projections
{

namespace
{
double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

StereoScene::StereoScene(Engine& owner, StereoTiles eyeTiles, int widthValue, int heightValue,
                         bool marks)
    : engine(owner), width(widthValue), height(heightValue), tiles(std::move(eyeTiles)),
      marksShown(marks), picture(tiles.side(), tiles.side())
{
    tilePixels.resize(static_cast<std::size_t>(tiles.side()) *
                      static_cast<std::size_t>(tiles.side()) * 3);
}

bool StereoScene::ready(std::string& error) const
{
    if (!picture.complete())
    {
        error = "the driver cannot make the " + std::to_string(tiles.side()) + "x" +
                std::to_string(tiles.side()) + " tiles of a stereo 360° frame";
        return false;
    }
    return true;
}

double StereoScene::separationFor(const Flight::FlightCourse& course, std::size_t frames, int fps)
{
    double nearest = std::numeric_limits<double>::max();
    const auto bodyAt = [this](int body, const Flight::SceneInstant& at) {
        return bodyPosition(body, at);
    };
    for (std::size_t i = 0; i < frames; ++i)
    {
        const Flight::FlightSample sample =
            course.sample(Flight::FlightCourse::frameTimeMs(i, fps), bodyAt);
        engine.placeScene(sample.steps);
        if (sample.dated)
            showSky(sample.skyDays);
        for (const GE::BodySphere& body : GE::BodySphere::of(engine.objects))
        {
            const double dx = body.centre[0] - sample.eye.x;
            const double dy = body.centre[1] - sample.eye.y;
            const double dz = body.centre[2] - sample.eye.z;
            nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy + dz * dz) - body.radius);
        }
    }
    // Never nothing: a camera on a surface still gets eyes apart.
    nearest = std::max(nearest, 0.01);
    return nearest * std::tan(disparityDegrees * M_PI / 180.0);
}

int StereoScene::bodyCount() const
{
    return static_cast<int>(engine.objects.size());
}

Flight::Point StereoScene::bodyPosition(int body, const Flight::SceneInstant& at)
{
    return Flight::EngineScene::placedPosition(engine, body, at);
}

void StereoScene::showSky(double days)
{
    engine.placeSky(Sky::SkyTime::fromTerrestrialDays(days));
}

void StereoScene::draw(const Flight::FlightSample& sample, unsigned char* rgb)
{
    const double start = seconds();
    const CameraFrame frame(sample);
    const View base = frame.squareView(tiles.fieldOfView(), picture.target(), marksShown);
    engine.placeScene(sample.steps);

    const auto tileView = [&](int index, double side) {
        const StereoTile& tile = tiles.tile(index);
        const double out = side * eyes / 2.0 * tile.share;
        double eye[3];
        frame.eyeAt({tile.right.x * out, tile.right.y * out, tile.right.z * out}, eye);
        return frame.view(eye, tile.forward, tile.up, base);
    };
    // As for the cube's faces: one tile thrown away after the targets are
    // made at the tiles' size, so every frame has the same history.
    if (!warmedUp)
    {
        engine.drawView(tileView(0, -1.0));
        warmedUp = true;
    }
    double stitched = 0.0;
    const std::size_t half = static_cast<std::size_t>(width) * static_cast<std::size_t>(height / 2) * 3;
    for (const double side : {-1.0, 1.0})
    {
        // Rows from the bottom: the right eye first, the left above it.
        unsigned char* eye = side < 0.0 ? rgb + half : rgb;
        for (int i = 0; i < tiles.count(); ++i)
        {
            engine.drawView(tileView(i, side));
            picture.readRgb(tilePixels.data());
            const double drawn = seconds();
            tiles.stitch(i, tilePixels.data(), eye);
            stitched += seconds() - drawn;
        }
    }
    drawing += seconds() - start - stitched;
    stitching += stitched;
}

} // namespace Projections
