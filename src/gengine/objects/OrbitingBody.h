// GE::OrbitingBody: what a planet, a moon and a ring system share. Each
// keeps a frame counter and rides a flat orbit about the Sun at its
// planet's distance and speed; a moon and a ring system hold copies of
// their planet's values and counter, so they advance in lock-step with it.
#pragma once

#include "gengine/objects/ShadedObject.h"
#include "placement/BodyPlacement.h"
#include "gengine/matrix.h"

namespace GE
{

class OrbitingBody : public ShadedObject
{
public:
    void wrapCount() override;
    void getPosition(float& x, float& y, float& z) override;

    unsigned int getCount() const { return count; }
    // The body where steps steps from its start put it; a fraction of a
    // step turns it that far towards the next.
    void setSceneTime(double steps) override;
    // Where the sky of a date puts the body, in place of its counter's
    // orbit, until placed again; an unplaced placement hands it back to
    // the counter. The counter goes on counting either way.
    void placeInSky(const BodyPlacement& placement);
    float getOrbitDistance() const { return orbitDistance; }
    float getOrbitSpeed() const { return orbitSpeed; }

protected:
    OrbitingBody(int diffuseSlots, float orbitDistance, float orbitSpeed,
                 unsigned int startCount);
    ~OrbitingBody() = default;

    // The counter's angle at rate degrees a step, with the placed fraction.
    float turned(float rate) const
    {
        return (static_cast<float>(count) + countFraction) * rate;
    }
    // The counter and fraction for a scene time; the kinds then place
    // themselves from them.
    void placeCount(double steps);
    // Where the kind stands at its counter (update's own placement).
    virtual void placeBody() {}

    // The orbit's turn and distance on the modelview matrix.
    void applyOrbit() const;
    // Whether the sky of a date places the body.
    bool inSky() const { return sky.placed; }
    // The sky's placement on the modelview matrix: the centre, then the
    // body's axes onto a GLU sphere's (its pole on z, its prime meridian,
    // the middle of the map, on -y) or onto a ring mesh's (its plane
    // normal on y).
    void applySkyPlacement(bool sphere) const;
    // The position from the same chain on the processor: the orbit alone
    // (a planet), or then `circlingAngle` degrees about the planet and
    // `moonDistance` out (a moon).
    void placeOnOrbit();
    void placeOnOrbit(float circlingAngle, float moonDistance);
    // Whether a sphere of that radius round the position last placed may
    // show in the view being drawn.
    bool mayShowAround(float radius) const { return mayShow(position, radius); }

    unsigned int count = 1;
    float countFraction = 0.0f; // 0 while running; set only by a placed time
    float orbitDistance = 0.0f; // negative: starts on the far side
    float orbitSpeed = 0.0f;    // orbital degrees per frame

private:
    void startChain();

    unsigned int initialCount; // the counter before the first step
    void takePosition();

    float position[3] = {};
    Matrix orbitMatrix{4, 4};
    BodyPlacement sky;
};

} // namespace GE
