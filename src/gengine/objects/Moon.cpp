// GE::Moon: the planet's orbital chain followed by the moon's own circle.
#include "gengine/objects/Moon.h"

#include "gengine/render/DrawProtocol.h"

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
    : OrbitingBody(1, planetDistanceValue, orbitSpeedValue, startCount), radius(radiusValue),
      moonDistance(moonDistanceValue)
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
    placeBody();
}

void Moon::placeBody()
{
    placeOnOrbit(turned(circlingRate), moonDistance);
}

void Moon::draw()
{
    if (mayShowAround(radius))
    {
        textures.begin();
        glPushMatrix();
        if (inSky())
            applySkyPlacement(true);
        else
        {
            applyOrbit();
            glRotatef(turned(circlingRate), 0.0f, 1.0f, 0.0f);
            glTranslatef(moonDistance, 0.0f, 0.0f);
            glRotatef(turned(spinRate), 0.0f, 1.0f, 0.0f);
            glRotatef(-90.0f, 1.0f, 0.0f, 0.0f); // poles from GLU's Z onto Y; no tilt
        }

        useProgram(0.0f);

        gluSphere(quadric, radius, sphereSlices, sphereStacks);

        shader.unbind();
        glPopMatrix();
        textures.end();
    }

    // The planet's own test, so a moon and its planet wrap on the same frame.
    wrapCount();
}

void Moon::setTexture(const std::string&, int) {}

} // namespace GE
