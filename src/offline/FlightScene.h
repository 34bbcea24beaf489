// FlightScene: what an offline render needs of the engine. Kept to these
// two operations so the render's course (frames, output, progress, Ctrl+C)
// can be driven without any OpenGL.
#pragma once

#include "flight/FlightCourse.h"

namespace Flight
{

class FlightScene
{
public:
    virtual ~FlightScene() = default;

    // Bodies a flight may follow: indices 0 to bodyCount() - 1.
    virtual int bodyCount() const = 0;
    // Where a body stands at a moment of the scene; one dated places the
    // sky of its date, as showSky does.
    virtual Point bodyPosition(int body, const SceneInstant& at) = 0;
    // From now on the bodies stand where the sky of a date puts them, at
    // days of TT since J2000, for the positions asked next and the draw;
    // a scene without a sky ignores it.
    virtual void showSky(double) {}
    // Draws the scene with the bodies at the sample's time seen from its
    // camera, and reads the picture into rgb: width x height RGB pixels,
    // rows bottom-up.
    virtual void draw(const FlightSample& sample, unsigned char* rgb) = 0;
};

} // namespace Flight
