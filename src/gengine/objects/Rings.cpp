// GE::Rings: the planet's transform without its polar turn, since the mesh
// already lies in its own XZ plane.
#include "gengine/objects/Rings.h"

#include "gengine/render/DrawProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace GE
{

namespace
{
const float spinRate = 1.0f; // the planet's spin, degrees per frame
const float offsetStep = 0.001f;
const int diffuseSlots = 2;
} // namespace

Rings::Rings(float axialTiltValue, float orbitDistanceValue, float orbitSpeedValue,
             const std::string& modelPathValue, unsigned int startCount)
    : OrbitingBody(diffuseSlots, orbitDistanceValue, orbitSpeedValue, startCount),
      offset(offsetStep), axialTilt(axialTiltValue), modelPath(modelPathValue)
{
    init();
}

Rings::~Rings()
{
    delete model;
}

void Rings::init()
{
    offset.reset();
    model = new MilkshapeModel();
    // A missing or bad model leaves the mesh empty: the rings simply draw
    // nothing while the rest of the scene runs.
    model->load(modelPath.c_str());
    extent = 0.0f;
    for (std::int32_t i = 0; i < model->vertexCount; ++i)
    {
        const float* at = model->vertices[i].position;
        extent = std::max(extent, std::sqrt(at[0] * at[0] + at[1] * at[1] + at[2] * at[2]));
    }
}

void Rings::update()
{
    ++count;
    offset.step();
    placeBody();
}

void Rings::placeBody()
{
    // Where the orbit puts the rings tells whether a view may show them.
    placeOnOrbit();
}

void Rings::setSceneTime(double steps)
{
    OrbitingBody::setSceneTime(steps);
    offset.setSteps(steps);
}

void Rings::draw()
{
    if (mayShowAround(extent))
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        textures.begin();
        glPushMatrix();
        if (inSky())
            applySkyPlacement(false);
        else
        {
            applyOrbit();
            glRotatef(axialTilt, 1.0f, 0.0f, 0.0f);
            glRotatef(turned(spinRate), 0.0f, 1.0f, 0.0f);
        }

        setUniform(useProgram(0.0f), "offset", offset.value());

        model->draw();

        shader.unbind();
        glPopMatrix();
        textures.end();
        glDisable(GL_BLEND);
    }

    wrapCount();
}

void Rings::getPosition(float& x, float& y, float& z)
{
    x = 0.0f;
    y = 0.0f;
    z = 0.0f;
}

} // namespace GE
