// GE::Rings: a planet's ring system, a mesh drawn with alpha blending on
// its planet's orbit, tilt and spin.
//
// Like a moon it holds no reference to its planet: it is built with copies
// of the planet's tilt, orbit and counter and drawn right after it.
#pragma once

#include "gengine/geometry/MilkshapeModel.h"
#include "gengine/objects/OrbitingBody.h"
#include "gengine/objects/StepOffset.h"

#include <GL/glew.h>

#include <string>

namespace GE
{

class Rings : public OrbitingBody
{
public:
    Rings(float axialTilt, float orbitDistance, float orbitSpeed, const std::string& modelPath,
          unsigned int startCount);
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Rings();

    void draw() override;
    void update() override;
    // A ring system is never followed for itself: it reports the origin.
    void getPosition(float& x, float& y, float& z) override;
    void init() override;
    void setSceneTime(double steps) override;

    float getAxialTilt() const { return axialTilt; }
    // Puts the animation value where a long run leaves it, for tools that
    // show the look after hours without running them.
    void setOffset(float value) { offset.set(value); }
    const MilkshapeModel* getModel() const { return model; }

protected:
    void placeBody() override;

private:
    // textures: two diffuse slots, specular and noise on units 0..3
    MilkshapeModel* model = nullptr;
    // The farthest of the mesh's vertices from its centre.
    float extent = 0.0f;
    StepOffset offset;
    float axialTilt = 0.0f;
    std::string modelPath;
};

} // namespace GE
