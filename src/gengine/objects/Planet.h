// GE::Planet: a textured, shaded GLU sphere on a flat orbit about the Sun,
// leaning by its axial tilt and spinning one degree per frame.
#pragma once

#include "gengine/objects/OrbitingBody.h"
#include "gengine/objects/StepOffset.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace GE
{

class Planet : public OrbitingBody
{
public:
    Planet(float radius, float orbitDistance, float orbitSpeed, float axialTilt);
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Planet();

    void draw() override;
    void update() override;
    void init() override;
    void setSceneTime(double steps) override;

    float getRadius() const { return radius; }
    float getAxialTilt() const { return axialTilt; }
    // Puts the animation value where a long run leaves it, for tools that
    // show the look after hours without running them.
    void setOffset(float value) { offset.set(value); }

protected:
    void placeBody() override;

private:
    // textures: three diffuse slots, specular and noise on units 0..4
    GLUquadric* quadric = nullptr;
    StepOffset offset;
    float radius = 0.0f;
    float axialTilt = 0.0f; // degrees about X
};

} // namespace GE
