// PanoramaScene: the camera's frame is the flat view's own (up is the
// sample's, +y but where a path rolls it), so a 360° frame's centre shows
// what the flat frame shows. Looking straight up or down, where +y gives no
// frame, the scene's -z stands in for up.
#include "projection/PanoramaScene.h"

#include "gengine/engine/Engine.h"
#include "sky/SkyTime.h"
#include "view/View.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Projections
{

namespace
{
struct Vector
{
    double x, y, z;
};

Vector cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector normalised(const Vector& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0 ? Vector{v.x / length, v.y / length, v.z / length} : Vector{0, 0, -1};
}

// A direction in the camera's frame, in the scene's.
Vector toScene(const Direction& d, const Vector& right, const Vector& up, const Vector& forward)
{
    return {d.x * right.x + d.y * up.x + d.z * forward.x,
            d.x * right.y + d.y * up.y + d.z * forward.y,
            d.x * right.z + d.y * up.z + d.z * forward.z};
}

// The camera's frame in the scene: its right, up and forward.
struct Frame
{
    Vector right, up, forward;
};

// The view of one cube face from eye, the rest of it (field of view,
// target, marks) as in base.
View faceView(int face, const Vector& eye, const Frame& frame, View view, const ViewPart& drawn)
{
    view.drawn = drawn;
    const FaceBasis& basis = CubeFaces::basis(face);
    const Vector towards = toScene(basis.forward, frame.right, frame.up, frame.forward);
    const Vector faceUp = toScene(basis.up, frame.right, frame.up, frame.forward);
    view.eye[0] = eye.x;
    view.eye[1] = eye.y;
    view.eye[2] = eye.z;
    view.centre[0] = eye.x + towards.x;
    view.centre[1] = eye.y + towards.y;
    view.centre[2] = eye.z + towards.z;
    view.up[0] = faceUp.x;
    view.up[1] = faceUp.y;
    view.up[2] = faceUp.z;
    return view;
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

Flight::Point PanoramaScene::bodyPosition(int body, double steps)
{
    engine.placeObject(static_cast<std::size_t>(body), steps);
    GE::Object* object = engine.objects[static_cast<std::size_t>(body)];
    Flight::Point at;
    object->getPosition(at.x, at.y, at.z);
    return at;
}

void PanoramaScene::draw(const Flight::FlightSample& sample, unsigned char* rgb)
{
    const double start = seconds();
    const Vector eye = {sample.eye.x, sample.eye.y, sample.eye.z};
    const Vector forward = normalised(
        {sample.centre.x - eye.x, sample.centre.y - eye.y, sample.centre.z - eye.z});
    Vector right = cross(forward, {sample.up.x, sample.up.y, sample.up.z});
    if (std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z) < 1e-6)
        right = cross(forward, {0.0, 0.0, -1.0});
    right = normalised(right);
    const Vector up = cross(right, forward);

    const Frame frame = {right, up, forward};
    View base;
    base.fieldOfView = faces.fieldOfView();
    base.aspect = 1.0;
    base.target = picture.target();
    base.ship = false;
    base.farPoints = marksShown;
    base.orbitLines = marksShown;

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
            engine.drawView(faceView(i, eye, frame, base, drawnPart(i)));
            warmedUp = true;
        }
    for (int i = 0; i < CubeFaces::count; ++i)
    {
        if (!map.uses(i))
            continue;
        engine.drawView(faceView(i, eye, frame, base, drawnPart(i)));
        picture.readRgb(facePixels.data());
        const double drawn = seconds();
        map.stitch(i, facePixels.data(), rgb);
        stitched += seconds() - drawn;
    }
    const double blanking = seconds();
    map.blank(rgb);
    stitched += seconds() - blanking;
    drawing += seconds() - start - stitched;
    stitching += stitched;
}

} // namespace Projections
