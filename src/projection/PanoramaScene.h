// PanoramaScene: the engine as a 360° flight's scene. Every frame places
// the bodies once and draws the faces of the cube round the sample's eye
// (those the projection reads) as views of their own, each the engine's
// whole picture with the bloom, without the ship; reads each back and
// stitches it into the frame on other threads while the next is drawn.
#pragma once

#include "gengine/render/PictureTarget.h"

#include "offline/FlightScene.h"
#include "projection/CubeFaces.h"
#include "projection/PanoramaMap.h"
#include "projection/Projection.h"
#include "view/View.h"

#include <GL/glew.h>

#include <string>
#include <vector>

class Engine;

namespace Projections
{

class PanoramaScene : public Flight::FlightScene
{
public:
    // A frame of width x height in the projection (not flat); marks: the
    // orbit lines and far bodies as points in every face, whatever the
    // course recorded.
    PanoramaScene(Engine& engine, const Projection& projection, int width, int height,
                  bool marks);
    ~PanoramaScene() override = default;
    PanoramaScene(const PanoramaScene&) = delete;
    PanoramaScene& operator=(const PanoramaScene&) = delete;

    // False, with the reason, when the driver cannot make the faces.
    bool ready(std::string& error) const;
    const CubeFaces& cube() const { return faces; }
    // The faces each frame draws: those the projection reads.
    int facesDrawn() const;

    int bodyCount() const override;
    Flight::Point bodyPosition(int body, const Flight::SceneInstant& at) override;
    void showSky(double days) override;
    void draw(const Flight::FlightSample& sample, unsigned char* rgb) override;

    // Seconds so far spent drawing and reading back the faces, and
    // waiting for their stitching where the drawing did not hide it.
    double facesSeconds() const { return drawing; }
    double stitchingSeconds() const { return stitching; }

private:
    // The part of the face the frame needs drawn.
    ViewPart drawnPart(int face) const;

    Engine& engine;
    CubeFaces faces;
    PanoramaMap map;
    bool marksShown;
    std::string projectionName; // as messages name it
    PictureTarget picture; // one face at a time
    // The face last read back, stitched while the next is drawn.
    std::vector<unsigned char> facePixels;
    bool warmedUp = false; // a face drawn once at the faces' size
    double drawing = 0.0;
    double stitching = 0.0;
};

} // namespace Projections
