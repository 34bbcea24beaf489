// GE::Planet: orbit, tilt and spin counted in frames; the position the
// follow camera uses comes from the same chain the draw applies.
#include "gengine/objects/Planet.h"

#include "gengine/render/DrawProtocol.h"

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
    : OrbitingBody(diffuseSlots, orbitDistanceValue, orbitSpeedValue, 1), offset(offsetStep),
      radius(radiusValue),
      axialTilt(axialTiltValue)
{
    init();
}

Planet::~Planet()
{
    gluDeleteQuadric(quadric);
}

void Planet::init()
{
    textures.clear();
    count = 1;
    quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
    offset.reset();
}

void Planet::update()
{
    ++count;
    offset.step();
    placeOnOrbit();
}

void Planet::setSceneTime(double steps)
{
    OrbitingBody::setSceneTime(steps);
    offset.setSteps(steps);
}

void Planet::placeBody()
{
    placeOnOrbit();
}

void Planet::draw()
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
            glRotatef(axialTilt, 1.0f, 0.0f, 0.0f);
            glRotatef(turned(spinRate), 0.0f, 1.0f, 0.0f);
            // GLU's sphere has its poles on Z; turn them onto the tilted Y axis.
            glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        }

        setUniform(useProgram(0.0f), "offset", offset.value());

        gluSphere(quadric, radius, sphereSlices, sphereStacks);

        shader.unbind();
        glPopMatrix();
        textures.end();
    }
    wrapCount();
}

} // namespace GE
