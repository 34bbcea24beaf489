// GE::Sun: corona first, blended, then the opaque body over it.
#include "Sun.h"

#include "DrawProtocol.h"

namespace GE
{

namespace
{
const float spinRate = 0.1f; // degrees per frame
const float offsetStep = 0.001f;
const GLdouble bodyRadius = 16.0;
const GLdouble coronaRadius = 50.0;
const GLint sphereSlices = 64;
const GLint sphereStacks = 32;
const int textureUnits = 3; // surface, spots, noise

void setSunUniforms(const Shader& program, float offset)
{
    const GLuint name = program.getProgram();
    setUniform(name, "offset", offset);
    setUniform(name, "texDiffuse0", 0);
    setUniform(name, "texDiffuse1", 1);
    setUniform(name, "texNoise", 2);
}
} // namespace

Sun::Sun()
{
    init();
}

Sun::~Sun()
{
    gluDeleteQuadric(coronaQuadric);
    gluDeleteQuadric(bodyQuadric);
}

void Sun::init()
{
    diffuse[0] = loadTexture("textures//sun.bmp");
    diffuse[1] = loadTexture("textures//sun_spots.bmp");
    noise = loadTexture("textures//normal_noise.bmp");

    bodyQuadric = gluNewQuadric();
    gluQuadricNormals(bodyQuadric, GLU_SMOOTH);
    gluQuadricTexture(bodyQuadric, GL_TRUE);

    coronaQuadric = gluNewQuadric();
    gluQuadricOrientation(coronaQuadric, GLU_INSIDE);
    gluQuadricNormals(coronaQuadric, GLU_SMOOTH);
    gluQuadricTexture(coronaQuadric, GL_TRUE);

    shader.load("shaders//sun.vert", "shaders//sun.frag");
    coronaShader.load("shaders//sun_corona.vert", "shaders//sun_corona.frag");
    offset = 0.0f;
}

void Sun::update()
{
    ++count;
    offset += offsetStep;
}

void Sun::draw()
{
    const GLuint units[textureUnits] = {diffuse[0], diffuse[1], noise};
    bindTextureUnits(units, textureUnits);

    glPushMatrix();
    glRotatef(static_cast<float>(count) * spinRate, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f); // GLU's polar axis onto the world's vertical

    // The corona faces inward, so only its far half survives culling: a
    // translucent halo behind the body.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    coronaShader.bind();
    setSunUniforms(coronaShader, offset);
    gluSphere(coronaQuadric, coronaRadius, sphereSlices, sphereStacks);
    coronaShader.unbind();
    glDisable(GL_BLEND);

    shader.bind();
    setSunUniforms(shader, offset);
    gluSphere(bodyQuadric, bodyRadius, sphereSlices, sphereStacks);
    shader.unbind();

    glPopMatrix();
    unbindTextureUnits(textureUnits);

    wrapCount();
}

void Sun::wrapCount()
{
    wrapCounter(count, spinRate); // a full turn of the spin
}

void Sun::getPosition(float&, float&, float&) {}

} // namespace GE
