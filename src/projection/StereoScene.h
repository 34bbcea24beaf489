// StereoScene: the engine as a stereo 360° flight's scene, for headsets:
// each frame two equirectangular eyes, the left above the right, each
// direction seen from an eye on a circle of diameter separation round the
// camera (StereoTiles). The background is centred on each view's eye, so
// the far sky is the same in both; near bodies shift sideways only.
#pragma once

#include "gengine/render/PictureTarget.h"

#include "flight/FlightCourse.h"
#include "offline/FlightScene.h"
#include "projection/StereoTiles.h"

#include <cstddef>
#include <string>
#include <vector>

class Engine;

namespace Projections
{

class StereoScene : public Flight::FlightScene
{
public:
    // A frame of width x height, two eyes of width x height / 2, each
    // drawn in eyeTiles (StereoTiles(width, height / 2), made before the
    // engine so that its targets can be made at the tiles' size); marks:
    // the orbit lines and far bodies as points in every tile.
    StereoScene(Engine& engine, StereoTiles eyeTiles, int width, int height, bool marks);
    ~StereoScene() override = default;
    StereoScene(const StereoScene&) = delete;
    StereoScene& operator=(const StereoScene&) = delete;

    // The separation that gives the nearest any body's surface comes over
    // the course (at every frame) a disparity of disparityDegrees: deep
    // enough to see, never more than the eyes take in comfort.
    static constexpr double disparityDegrees = 0.75;
    double separationFor(const Flight::FlightCourse& course, std::size_t frames, int fps);

    bool ready(std::string& error) const;
    const StereoTiles& layout() const { return tiles; }
    double separation() const { return eyes; }
    void useSeparation(double separation) { eyes = separation; }

    int bodyCount() const override;
    Flight::Point bodyPosition(int body, const Flight::SceneInstant& at) override;
    void showSky(double days) override;
    void draw(const Flight::FlightSample& sample, unsigned char* rgb) override;

    double tilesSeconds() const { return drawing; }
    double stitchingSeconds() const { return stitching; }

private:
    Engine& engine;
    int width;
    int height;
    StereoTiles tiles;
    double eyes = 0.0;
    bool marksShown;
    PictureTarget picture; // one tile at a time
    std::vector<unsigned char> tilePixels;
    bool warmedUp = false;
    double drawing = 0.0;
    double stitching = 0.0;
};

} // namespace Projections
