// OrbitLines: one line loop per body in the frame its chain reaches, thin,
// smoothed and blended, hidden behind the scene's depth.
#include "marks/OrbitLines.h"

#include "gengine/objects/Moon.h"
#include "marks/OrbitPath.h"
#include "gengine/objects/Planet.h"

#include <cmath>
#include <vector>

namespace GE
{

namespace
{
const float lineWidth = 1.25f;
// Lines stay in the background of what they explain.
const float lineOpacity = 0.6f;

// The counter the body's draw uses this frame, or 0 for kinds without a path.
unsigned int counterOf(Object* object)
{
    if (const Planet* planet = dynamic_cast<const Planet*>(object))
        return planet->getCount();
    if (const Moon* moon = dynamic_cast<const Moon*>(object))
        return moon->getCount();
    return 0;
}

double distance(const ScenePoint& p, const float eye[3])
{
    const double dx = static_cast<double>(p[0]) - eye[0];
    const double dy = static_cast<double>(p[1]) - eye[1];
    const double dz = static_cast<double>(p[2]) - eye[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// A loop of the sky of a date, about the Sun or its planet as it stands.
void drawTrueOrbit(const OrbitLoop& loop, const std::vector<Object*>& objects, const float eye[3],
                   const Tint& colour)
{
    // An entry without points draws nothing.
    if (loop.points.empty())
        return;
    // The loop's points are relative to what it goes around. A negative or out-of-range index
    // leaves the centre at the origin, where the Sun stands.
    float centre[3] = {0.0f, 0.0f, 0.0f};
    if (loop.around >= 0 && static_cast<std::size_t>(loop.around) < objects.size())
        objects[static_cast<std::size_t>(loop.around)]->getPosition(centre[0], centre[1], centre[2]);
    glBegin(GL_LINE_LOOP);
    for (const std::array<float, 3>& p : loop.points)
    {
        // Moved into scene coordinates here, so the matrix stays untouched and the same point
        // serves the fade and the vertex.
        const ScenePoint at = {p[0] + centre[0], p[1] + centre[1], p[2] + centre[2]};
        glColor4f(colour.red, colour.green, colour.blue,
                  lineOpacity * OrbitPath::fade(distance(at, eye), loop.radius));
        glVertex3f(at[0], at[1], at[2]);
    }
    glEnd();
}
} // namespace

void OrbitLines::draw(const std::vector<Object*>& objects, const float eye[3], const Hiding& hiding,
                      const std::vector<OrbitLoop>* trueOrbits)
{
    // The program, the active unit and the texture binding are not covered by the attribute bits
    // pushed below, so they are read here and put back by hand at the end. The binding belongs to
    // a unit, so unit 0 is made active before it is read.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0);
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_HINT_BIT);
    glBindTexture(GL_TEXTURE_2D, hiding.sceneDepth);
    // Uniforms go to the program in use, so this comes before they are set. The sampler's 0 is the
    // texture unit the depth was just bound to.
    glUseProgram(hiding.program);
    glUniform1i(glGetUniformLocation(hiding.program, "sceneDepth"), 0);
    glUniform2f(glGetUniformLocation(hiding.program, "pictureSize"),
                static_cast<GLfloat>(hiding.pictureWidth), static_cast<GLfloat>(hiding.pictureHeight));
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    // The program hides the line; a depth buffer the picture may have is
    // left alone.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glLineWidth(lineWidth);

    const std::vector<SceneBody>& bodies = SceneTable::bodies();
    // Objects and table entries are paired by index, so both lists must keep the same order; the
    // loop stops at the end of the shorter.
    for (std::size_t i = 0; i < objects.size() && i < bodies.size(); ++i)
    {
        const SceneBody& body = bodies[i];
        if (!OrbitPath::hasPath(body))
            continue;
        if (trueOrbits != nullptr)
        {
            if (i < trueOrbits->size())
                drawTrueOrbit((*trueOrbits)[i], objects, eye, body.tint);
            // Once true orbits are given, the chain's path is not used, even for a body that has
            // no entry among them.
            continue;
        }
        // The same counter goes to toScene and frameAt below, so the fade is worked out for the
        // place where the line is drawn.
        const unsigned int count = counterOf(objects[i]);
        const OrbitPath path = OrbitPath::of(body);
        const std::vector<ScenePoint> loop =
            path.loop(body.kind == BodyKind::Moon ? moonSegments : planetSegments);
        // These scene positions serve the fade alone; the vertices sent are those of the loop in
        // its own frame.
        const std::vector<ScenePoint> inScene = path.toScene(count, loop);
        const Tint colour = body.tint;

        std::vector<float> alpha(loop.size());
        bool anyShown = false;
        for (std::size_t k = 0; k < loop.size(); ++k)
        {
            // A point whose fade is 0.5 gets an alpha of 0.6 * 0.5 = 0.3.
            alpha[k] = lineOpacity * OrbitPath::fade(distance(inScene[k], eye), path.radius());
            anyShown = anyShown || alpha[k] > 0.0f;
        }
        // A loop faded out at every point is skipped before any matrix work.
        if (!anyShown)
            continue;

        glPushMatrix();
        // Each step acts in the frame the steps before it have reached, so their order matters: a
        // turn followed by a shift moves along the turned x axis.
        for (const ChainStep& step : path.frameAt(count))
        {
            if (step.kind == ChainStep::TurnY)
                glRotatef(step.amount, 0.0f, 1.0f, 0.0f);
            else
                glTranslatef(step.amount, 0.0f, 0.0f);
        }
        glBegin(GL_LINE_LOOP);
        for (std::size_t k = 0; k < loop.size(); ++k)
        {
            glColor4f(colour.red, colour.green, colour.blue, alpha[k]);
            glVertex3f(loop[k][0], loop[k][1], loop[k][2]);
        }
        glEnd();
        glPopMatrix();
    }

    glUseProgram(static_cast<GLuint>(program));
    // Unit 0 is still active here, so the texture returns to the unit it was read from; the
    // caller's unit is made active last.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

} // namespace GE
