// GE::OrbitingBody: what a planet, a moon and a ring system share. Each
// keeps a frame counter and rides a flat orbit about the Sun at its
// planet's distance and speed; a moon and a ring system hold copies of
// their planet's values and counter, so they advance in lock-step with it.
#pragma once

#include "gengine/ShadedObject.h"
#include "gengine/matrix.h"

namespace GE
{

class OrbitingBody : public ShadedObject
{
public:
    void wrapCount() override;
    void getPosition(float& x, float& y, float& z) override;

    unsigned int getCount() const { return count; }
    float getOrbitDistance() const { return orbitDistance; }
    float getOrbitSpeed() const { return orbitSpeed; }

protected:
    OrbitingBody(int diffuseSlots, float orbitDistance, float orbitSpeed,
                 unsigned int startCount);
    ~OrbitingBody() = default;

    // The orbit's turn and distance on the modelview matrix.
    void applyOrbit() const;
    // The position from the same chain on the processor: the orbit alone
    // (a planet), or then `circlingAngle` degrees about the planet and
    // `moonDistance` out (a moon).
    void placeOnOrbit();
    void placeOnOrbit(float circlingAngle, float moonDistance);

    unsigned int count = 1;
    float orbitDistance = 0.0f; // negative: starts on the far side
    float orbitSpeed = 0.0f;    // orbital degrees per frame

private:
    void startChain();
    void takePosition();

    float position[3] = {};
    Matrix orbitMatrix{4, 4};
};

} // namespace GE
