// GE::Moon: a sphere circling a point that moves on its planet's orbit.
//
// A moon holds no reference to its planet: it gets copies of the planet's
// orbit distance, speed and counter, so the two advance in lock-step.
#pragma once

#include "gengine/objects/OrbitingBody.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace GE
{

class Moon : public OrbitingBody
{
public:
    Moon(float radius, float planetDistance, float moonDistance, float orbitSpeed,
         unsigned int startCount);
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Moon();

    void draw() override;
    void update() override;
    // A moon's one map comes through addTexture; setTexture loads nothing.
    void setTexture(const std::string& path, int index) override;
    void init() override;

    float getRadius() const { return radius; }
    float getPlanetDistance() const { return orbitDistance; }
    float getMoonDistance() const { return moonDistance; }

protected:
    void placeBody() override;

private:
    // textures: one diffuse slot, specular and noise on units 0..2
    GLUquadric* quadric = nullptr;
    float radius = 0.0f;
    float moonDistance = 0.0f; // negative: starts on the far side of the planet
};

} // namespace GE
