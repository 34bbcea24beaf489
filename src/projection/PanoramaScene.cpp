// PanoramaScene: the camera's frame is the flat view's own (CameraFrame),
// so a 360° frame's centre shows what the flat frame shows.
#include "projection/PanoramaScene.h"

#include "projection/CameraFrame.h"

#include "gengine/engine/Engine.h"
#include "offline/EngineScene.h"
#include "sky/SkyTime.h"
#include "view/View.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

namespace Projections
{

namespace
{
// The view of one cube face from the sample's eye, the rest of it (field
// of view, target, marks) as in base.
View faceView(int face, const CameraFrame& frame, const double eye[3], View view,
              const ViewPart& drawn)
{
    view.drawn = drawn;
    const FaceBasis& basis = CubeFaces::basis(face);
    return frame.view(eye, basis.forward, basis.up, view);
}

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

PanoramaScene::PanoramaScene(Engine& owner, const Projection& projection, int width, int height,
                             bool marks)
    : engine(owner), faces(CubeFaces::forPicture(projection, width, height)),
      map(projection, width, height, faces), marksShown(marks), projectionName(projection.describe()),
      picture(faces.side(), faces.side())
{
    const int side = faces.side();
    facePixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 3);
}

bool PanoramaScene::ready(std::string& error) const
{
    if (!picture.complete())
    {
        error = "the driver cannot make the " + std::to_string(faces.side()) + "x" +
                std::to_string(faces.side()) + " faces of a " + projectionName + " frame";
        return false;
    }
    return true;
}

ViewPart PanoramaScene::drawnPart(int face) const
{
    // What the frame reads, and the margin round it.
    const int side = faces.side();
    const int margin = faces.margin();
    const int x0 = std::max(0, map.readX(face) - margin);
    const int y0 = std::max(0, map.readY(face) - margin);
    const int x1 = std::min(side, map.readX(face) + map.readWidth(face) + margin);
    const int y1 = std::min(side, map.readY(face) + map.readHeight(face) + margin);
    ViewPart part;
    // A face read to its margins is drawn whole, as it always was.
    if (x0 > 0 || y0 > 0 || x1 < side || y1 < side)
        part = {x0, y0, x1 - x0, y1 - y0};
    return part;
}

int PanoramaScene::facesDrawn() const
{
    int drawn = 0;
    for (int i = 0; i < CubeFaces::count; ++i)
        drawn += map.uses(i) ? 1 : 0;
    return drawn;
}

int PanoramaScene::bodyCount() const
{
    return static_cast<int>(engine.objects.size());
}

void PanoramaScene::showSky(double days)
{
    engine.placeSky(Sky::SkyTime::fromTerrestrialDays(days));
}

Flight::Point PanoramaScene::bodyPosition(int body, const Flight::SceneInstant& at)
{
    return Flight::EngineScene::placedPosition(engine, body, at);
}

void PanoramaScene::draw(const Flight::FlightSample& sample, unsigned char* rgb)
{
    const double start = seconds();
    const CameraFrame frame(sample);
    double eye[3];
    frame.eyeAt({0.0, 0.0, 0.0}, eye);
    const View base = frame.squareView(faces.fieldOfView(), picture.target(), marksShown);

    engine.placeScene(sample.steps);
    double stitched = 0.0;
    // The engine's targets were made at the flat picture's size and are
    // replaced at the faces' by the first face drawn; the first picture
    // drawn after such a replacement differs from every later one by a
    // level here and there (the driver's state after freeing the old
    // targets). One face drawn and thrown away first makes every frame's
    // faces come after the same history, so a frame depends on its
    // instant alone, wherever a process starts.
    for (int i = 0; !warmedUp && i < CubeFaces::count; ++i)
        if (map.uses(i))
        {
            engine.drawView(faceView(i, frame, eye, base, drawnPart(i)));
            warmedUp = true;
        }
    // Each face touches pixels of the frame no other face does, so the
    // order the stitching ends in makes no difference.
    std::future<void> inHand;
    const auto waitForStitching = [&inHand, &stitched] {
        if (!inHand.valid())
            return;
        const double waited = seconds();
        inHand.get();
        stitched += seconds() - waited;
    };
    for (int i = 0; i < CubeFaces::count; ++i)
    {
        if (!map.uses(i))
            continue;
        engine.drawView(faceView(i, frame, eye, base, drawnPart(i)));
        waitForStitching();
        picture.readRgb(facePixels.data());
        inHand = std::async(std::launch::async,
                            [this, i, rgb] { map.stitch(i, facePixels.data(), rgb); });
    }
    waitForStitching();
    const double blanking = seconds();
    map.blank(rgb);
    stitched += seconds() - blanking;
    drawing += seconds() - start - stitched;
    stitching += stitched;
}

} // namespace Projections
