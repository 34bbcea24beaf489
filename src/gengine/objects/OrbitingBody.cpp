// GE::OrbitingBody: the orbit chain, on the GPU's matrix stack and on the
// processor, and the counter's wrap.
#include "gengine/objects/OrbitingBody.h"

#include "gengine/render/DrawProtocol.h"
#include "gengine/objects/StepCount.h"

#include <GL/glew.h>

#include <cmath>

namespace GE
{

// Turns a step counter into a place on a circular orbit. setSceneTime() sets the counter first and
// then has placeBody() derive the position from it. applyOrbit() issues to OpenGL the same turn
// and shift that startChain() builds in orbitMatrix, so the two must change together for drawn and
// reported places to agree. A sky placement takes over the position instead.
OrbitingBody::OrbitingBody(int diffuseSlots, float distance, float speed,
                           unsigned int startCountValue)
    : ShadedObject(diffuseSlots, true), count(startCountValue), orbitDistance(distance),
      orbitSpeed(speed), initialCount(startCountValue)
{
}

void OrbitingBody::wrapCount()
{
    wrapCounter(count, orbitSpeed);
}

void OrbitingBody::getPosition(float& x, float& y, float& z)
{
    x = position[0];
    y = position[1];
    z = position[2];
}

void OrbitingBody::setSceneTime(double steps)
{
    placeCount(steps);
    placeBody();
}

void OrbitingBody::placeCount(double steps)
{
    // Counts from initialCount, not the current count, so repeated calls do not add up. For 7.25
    // steps, 7 go into the count and 0.25 into the fraction.
    const double whole = std::floor(steps);
    count = countAfterSteps(initialCount, static_cast<std::uint64_t>(whole), orbitSpeed);
    countFraction = static_cast<float>(steps - whole);
}

void OrbitingBody::applyOrbit() const
{
    glRotatef(turned(orbitSpeed), 0.0f, 1.0f, 0.0f);
    glTranslatef(orbitDistance, 0.0f, 0.0f);
}

void OrbitingBody::placeInSky(const BodyPlacement& placement)
{
    // Stored even when not placed, which hands the position back to the orbit from the next
    // takePosition() on.
    sky = placement;
    if (sky.placed)
        for (int k = 0; k < 3; ++k)
            position[k] = sky.centre[k];
}

void OrbitingBody::applySkyPlacement(bool sphere) const
{
    GLfloat axes[16];
    if (sphere)
        sky.sphereAxes(axes);
    else
        sky.ringAxes(axes);
    glMultMatrixf(axes);
}

void OrbitingBody::startChain()
{
    orbitMatrix.identity();
    rotate(orbitMatrix, turned(orbitSpeed), 0.0f, 1.0f, 0.0f);
    translate(orbitMatrix, orbitDistance, 0.0f, 0.0f);
}

void OrbitingBody::takePosition()
{
    // Placed by the sky, the counter's orbit does not move the body.
    if (sky.placed)
        return;
    // The chain's translation column, read as the transposed row.
    orbitMatrix.transpose();
    position[0] = orbitMatrix[3][0];
    position[1] = orbitMatrix[3][1];
    position[2] = orbitMatrix[3][2];
    // Restores the layout, so orbitMatrix stays a valid chain.
    orbitMatrix.transpose();
}

void OrbitingBody::placeOnOrbit()
{
    startChain();
    takePosition();
}

void OrbitingBody::placeOnOrbit(float circlingAngle, float moonDistance)
{
    startChain();
    // This turn comes after the orbit's shift, so it circles the orbiting point, not the origin.
    // With no orbit turn, distance 10, circling angle 90 and moonDistance 2, the position is about
    // (10, 0, -2).
    rotate(orbitMatrix, circlingAngle, 0.0f, 1.0f, 0.0f);
    translate(orbitMatrix, moonDistance, 0.0f, 0.0f);
    takePosition();
}

} // namespace GE
