// GE::Moon: the planet's orbital chain followed by the moon's own circle.
#include "Moon.h"

#include "DrawProtocol.h"

namespace GE
{

namespace
{
const float spinRate = 1.0f;        // degrees per frame
const float circlingRate = 0.5f;    // degrees per frame about the planet
const GLint sphereSlices = 64;
const GLint sphereStacks = 32;
} // namespace

Moon::Moon(float radiusValue, float planetDistanceValue, float moonDistanceValue,
           float orbitSpeedValue, unsigned int startCount)
    : ShadedObject(1, true), count(startCount), radius(radiusValue),
      planetDistance(planetDistanceValue), moonDistance(moonDistanceValue),
      orbitSpeed(orbitSpeedValue)
{
    init();
}

Moon::~Moon()
{
    gluDeleteQuadric(quadric);
}

void Moon::init()
{
    quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
}

void Moon::update()
{
    ++count;
    orbitMatrix.identity();
    const float orbitAngle = static_cast<float>(count) * orbitSpeed;
    const float circlingAngle = static_cast<float>(count) * circlingRate;
    rotate(orbitMatrix, orbitAngle, 0.0f, 1.0f, 0.0f);
    translate(orbitMatrix, planetDistance, 0.0f, 0.0f);
    rotate(orbitMatrix, circlingAngle, 0.0f, 1.0f, 0.0f);
    translate(orbitMatrix, moonDistance, 0.0f, 0.0f);
    orbitMatrix.transpose();
    position[0] = orbitMatrix[3][0];
    position[1] = orbitMatrix[3][1];
    position[2] = orbitMatrix[3][2];
    orbitMatrix.transpose();
}

void Moon::draw()
{
    textures.begin();
    glPushMatrix();
    glRotatef(static_cast<float>(count) * orbitSpeed, 0.0f, 1.0f, 0.0f);
    glTranslatef(planetDistance, 0.0f, 0.0f);
    glRotatef(static_cast<float>(count) * circlingRate, 0.0f, 1.0f, 0.0f);
    glTranslatef(moonDistance, 0.0f, 0.0f);
    glRotatef(static_cast<float>(count) * spinRate, 0.0f, 1.0f, 0.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f); // poles from GLU's Z onto Y; no tilt

    useProgram(0.0f);

    gluSphere(quadric, radius, sphereSlices, sphereStacks);

    shader.unbind();
    glPopMatrix();
    textures.end();

    // The planet's own test, so a moon and its planet wrap on the same frame.
    wrapCount();
}

void Moon::wrapCount()
{
    wrapCounter(count, orbitSpeed);
}

void Moon::setTexture(const std::string&, int) {}

void Moon::getPosition(float& x, float& y, float& z)
{
    x = position[0];
    y = position[1];
    z = position[2];
}

} // namespace GE
