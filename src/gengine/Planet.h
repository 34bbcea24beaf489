// GE::Planet: a textured, shaded GLU sphere on a flat orbit about the Sun,
// leaning by its axial tilt and spinning one degree per frame.
#pragma once

#include "ShadedObject.h"
#include "matrix.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace GE
{

class Planet : public ShadedObject
{
public:
    Planet(float radius, float orbitDistance, float orbitSpeed, float axialTilt);
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Planet();

    void draw() override;
    void update() override;
    void wrapCount() override;
    void getPosition(float& x, float& y, float& z) override;
    void init() override;

    unsigned int getCount() const { return count; }
    float getRadius() const { return radius; }
    float getOrbitDistance() const { return orbitDistance; }
    float getOrbitSpeed() const { return orbitSpeed; }
    float getAxialTilt() const { return axialTilt; }

private:
    // textures: three diffuse slots, specular and noise on units 0..4
    GLUquadric* quadric = nullptr;
    unsigned int count = 1;
    float offset = 0.0f;
    float radius = 0.0f;
    float orbitDistance = 0.0f; // negative: starts on the far side
    float orbitSpeed = 0.0f;    // orbital degrees per frame
    float axialTilt = 0.0f;     // degrees about X
    float position[3] = {};
    Matrix orbitMatrix{4, 4};
};

} // namespace GE
