// GE::Planet: orbit, tilt and spin counted in frames; the position the
// follow camera uses comes from the same chain the draw applies.
#include "Planet.h"

#include "DrawProtocol.h"

namespace GE
{

namespace
{
const float spinRate = 1.0f; // degrees per frame, the same for every planet
const float offsetStep = 0.001f;
const GLint sphereSlices = 64;
const GLint sphereStacks = 32;
const int diffuseSlots = 3;
} // namespace

Planet::Planet(float radiusValue, float orbitDistanceValue, float orbitSpeedValue,
               float axialTiltValue)
    : ShadedObject(diffuseSlots, true), radius(radiusValue), orbitDistance(orbitDistanceValue),
      orbitSpeed(orbitSpeedValue), axialTilt(axialTiltValue)
{
    init();
}

Planet::~Planet()
{
    gluDeleteQuadric(quadric);
}

void Planet::init()
{
    orbitMatrix.identity();
    textures.clear();
    count = 1;
    quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
    offset = 0.0f;
}

void Planet::update()
{
    ++count;
    offset += offsetStep;
    orbitMatrix.identity();
    const float angle = static_cast<float>(count) * orbitSpeed;
    rotate(orbitMatrix, angle, 0.0f, 1.0f, 0.0f);
    translate(orbitMatrix, orbitDistance, 0.0f, 0.0f);
    orbitMatrix.transpose();
    position[0] = orbitMatrix[3][0];
    position[1] = orbitMatrix[3][1];
    position[2] = orbitMatrix[3][2];
    orbitMatrix.transpose();
}

void Planet::draw()
{
    textures.begin();
    glPushMatrix();
    glRotatef(static_cast<float>(count) * orbitSpeed, 0.0f, 1.0f, 0.0f);
    glTranslatef(orbitDistance, 0.0f, 0.0f);
    glRotatef(axialTilt, 1.0f, 0.0f, 0.0f);
    glRotatef(static_cast<float>(count) * spinRate, 0.0f, 1.0f, 0.0f);
    // GLU's sphere has its poles on Z; turn them onto the tilted Y axis.
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);

    setUniform(useProgram(0.0f), "offset", offset);

    gluSphere(quadric, radius, sphereSlices, sphereStacks);

    shader.unbind();
    glPopMatrix();
    textures.end();

    wrapCount();
}

void Planet::wrapCount()
{
    wrapCounter(count, orbitSpeed);
}

void Planet::getPosition(float& x, float& y, float& z)
{
    x = position[0];
    y = position[1];
    z = position[2];
}

} // namespace GE
