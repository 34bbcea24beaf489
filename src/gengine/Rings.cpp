// GE::Rings: the planet's transform without its polar turn, since the mesh
// already lies in its own XZ plane.
#include "Rings.h"

#include "DrawProtocol.h"

namespace GE
{

namespace
{
const float spinRate = 1.0f; // the planet's spin, degrees per frame
const float offsetStep = 0.001f;
const int textureUnits = 4; // two diffuse, specular, noise
} // namespace

Rings::Rings(float axialTiltValue, float orbitDistanceValue, float orbitSpeedValue,
             const std::string& modelPathValue, unsigned int startCount)
    : count(startCount), orbitDistance(orbitDistanceValue), orbitSpeed(orbitSpeedValue),
      axialTilt(axialTiltValue), modelPath(modelPathValue)
{
    init();
}

Rings::~Rings()
{
    delete model;
}

void Rings::init()
{
    offset = 0.0f;
    model = new MilkshapeModel();
    // A missing or bad model leaves the mesh empty: the rings simply draw
    // nothing while the rest of the scene runs.
    model->load(modelPath.c_str());
}

void Rings::update()
{
    ++count;
    offset += offsetStep;
}

void Rings::draw()
{
    const GLuint units[textureUnits] = {diffuse[0], diffuse[1], specular, noise};
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bindTextureUnits(units, textureUnits);

    glPushMatrix();
    glRotatef(static_cast<float>(count) * orbitSpeed, 0.0f, 1.0f, 0.0f);
    glTranslatef(orbitDistance, 0.0f, 0.0f);
    glRotatef(axialTilt, 1.0f, 0.0f, 0.0f);
    glRotatef(static_cast<float>(count) * spinRate, 0.0f, 1.0f, 0.0f);

    setMaterial(0.0f);
    shader.bind();
    const GLuint program = shader.getProgram();
    setUniform(program, "offset", offset);
    setUniform(program, "texDiffuse0", 0);
    setUniform(program, "texDiffuse1", 1);
    setUniform(program, "texSpec", 2);
    setUniform(program, "texNoise", 3);

    model->draw();

    shader.unbind();
    glPopMatrix();
    unbindTextureUnits(textureUnits);
    glDisable(GL_BLEND);

    wrapCount();
}

void Rings::wrapCount()
{
    wrapCounter(count, orbitSpeed);
}

void Rings::setTexture(const std::string& path, int index)
{
    if (index < 0 || index >= diffuseSlots)
        return;
    diffuse[index] = loadTexture(path);
}

void Rings::addTexture(const std::string& path)
{
    diffuse[firstEmptySlot(diffuse, diffuseSlots)] = loadTexture(path);
}

void Rings::setSpecularTexture(const std::string& path)
{
    specular = loadTexture(path);
}

void Rings::setNoiseTexture(const std::string& path)
{
    noise = loadTexture(path);
}

void Rings::setShader(const std::string& vertexPath, const std::string& fragmentPath)
{
    shader.load(vertexPath.c_str(), fragmentPath.c_str());
}

void Rings::getPosition(float& x, float& y, float& z)
{
    x = position[0];
    y = position[1];
    z = position[2];
}

} // namespace GE
