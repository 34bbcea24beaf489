// GE::Sun: corona first, blended, then the opaque body over it.
#include "gengine/objects/Sun.h"

#include "gengine/render/DrawProtocol.h"
#include "gengine/objects/SceneTable.h"
#include "gengine/objects/StepCount.h"

#include <cmath>

namespace GE
{

namespace
{
// The counter reaches a full turn at 3600 steps: 3600 x 0.1 = 360 degrees.
const float spinRate = 0.1f; // degrees per frame
const float offsetStep = 0.001f;
const GLdouble bodyRadius = 16.0;
const GLdouble coronaRadius = 50.0;
const GLint sphereSlices = 64;
const GLint sphereStacks = 32;

void loadProgram(Shader& shader, const char* stem)
{
    shader.load(SceneTable::shaderPath(stem, ".vert").c_str(),
                SceneTable::shaderPath(stem, ".frag").c_str());
}
} // namespace

Sun::Sun() : offset(offsetStep)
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
    const SceneBody& row = SceneTable::onlyOf(BodyKind::Sun);
    for (const TextureUse& use : row.textures)
        applyTexture(textures, use);

    bodyQuadric = gluNewQuadric();
    gluQuadricNormals(bodyQuadric, GLU_SMOOTH);
    gluQuadricTexture(bodyQuadric, GL_TRUE);

    coronaQuadric = gluNewQuadric();
    gluQuadricOrientation(coronaQuadric, GLU_INSIDE);
    gluQuadricNormals(coronaQuadric, GLU_SMOOTH);
    gluQuadricTexture(coronaQuadric, GL_TRUE);

    // The row's program order matters: the first pair shades the body, the second the corona.
    loadProgram(shader, row.programs[0]);
    loadProgram(coronaShader, row.programs[1]);
    offset.reset();
}

void Sun::update()
{
    // The wrap is left to wrapCount, which draw calls last, so the frame that reaches the full
    // turn is still drawn at that count.
    ++count;
    offset.step();
}

// Counts from 1, so 2.5 steps give count 3 and fraction 0.5, an angle of 0.35 degrees; 3600 steps
// have wrapped once and give count 2. steps must not be negative, since its whole part is cast to
// an unsigned type.
void Sun::setSceneTime(double steps)
{
    const double whole = std::floor(steps);
    count = countAfterSteps(1, static_cast<std::uint64_t>(whole), spinRate);
    countFraction = static_cast<float>(steps - whole);
    offset.setSteps(steps);
}

void Sun::draw()
{
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    // The corona's radius encloses the body's, so one test covers both spheres.
    if (mayShow(centre, static_cast<float>(coronaRadius)))
    {
        textures.begin();
        glPushMatrix();
        if (sky.placed)
        {
            GLfloat axes[16];
            sky.sphereAxes(axes);
            glMultMatrixf(axes);
        }
        else
        {
            glRotatef((static_cast<float>(count) + countFraction) * spinRate, 0.0f, 1.0f, 0.0f);
            // Issued last, so it acts on the sphere first: the poles must stand on Y before the
            // spin turns about Y.
            glRotatef(90.0f, 1.0f, 0.0f, 0.0f); // GLU's polar axis onto the world's vertical
        }

        // The corona faces inward, so only its far half survives culling: a
        // translucent halo behind the body.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        coronaShader.bind();
        setUniform(coronaShader.getProgram(), "offset", offset.value());
        // Sampler uniforms belong to a program, so each of the two sets its own, though both read
        // the same bound textures.
        textures.setSamplers(coronaShader.getProgram());
        gluSphere(coronaQuadric, coronaRadius, sphereSlices, sphereStacks);
        coronaShader.unbind();
        glDisable(GL_BLEND);

        shader.bind();
        setUniform(shader.getProgram(), "offset", offset.value());
        textures.setSamplers(shader.getProgram());
        gluSphere(bodyQuadric, bodyRadius, sphereSlices, sphereStacks);
        shader.unbind();

        glPopMatrix();
        textures.end();
    }
    // Outside the visibility test, so the counter wraps on the same step whether or not the Sun is
    // in view.
    wrapCount();
}

void Sun::wrapCount()
{
    wrapCounter(count, spinRate); // a full turn of the spin
}

// Leaves the arguments untouched, so a caller keeps whatever values it passed in.
void Sun::getPosition(float&, float&, float&) {}

float Sun::getRadius()
{
    return static_cast<float>(bodyRadius);
}

} // namespace GE
