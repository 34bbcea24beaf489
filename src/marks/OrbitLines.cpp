// OrbitLines: one line loop per body in the frame its chain reaches, thin,
// smoothed and blended, depth-tested without writing depth.
#include "marks/OrbitLines.h"

#include "gengine/objects/Moon.h"
#include "marks/OrbitPath.h"
#include "gengine/objects/Planet.h"

#include <algorithm>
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

// Rows of the scene's depth copied in one call at the window's size: the
// driver stages a depth copy through buffers of about twelve bytes a
// pixel of the rectangle, which stay resident while the lines are on
// (24 MB at full screen in one call, under 3 MB in bands of this height).
const int depthBandRows = 64;

double distance(const ScenePoint& p, const float eye[3])
{
    const double dx = static_cast<double>(p[0]) - eye[0];
    const double dy = static_cast<double>(p[1]) - eye[1];
    const double dz = static_cast<double>(p[2]) - eye[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

void OrbitLines::copySceneDepth(GLuint sceneFramebuffer, int sceneWidth, int sceneHeight,
                                int windowWidth, int windowHeight, GLuint pictureFramebuffer,
                                bool framebufferBlit)
{
    // A depth blit needs both depth buffers in one format, and the
    // window's is the window system's choice; a depth copy through the
    // pixel path converts between any two.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_PIXEL_MODE_BIT |
                 GL_CURRENT_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glPixelZoom(static_cast<float>(windowWidth) / static_cast<float>(sceneWidth),
                static_cast<float>(windowHeight) / static_cast<float>(sceneHeight));
    if (framebufferBlit)
    {
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, sceneFramebuffer);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, pictureFramebuffer);
        if (sceneWidth == windowWidth && sceneHeight == windowHeight)
        {
            // Unscaled, a band lands exactly where the whole copy puts it.
            for (int row = 0; row < sceneHeight; row += depthBandRows)
            {
                glWindowPos2i(0, row);
                glCopyPixels(0, row, sceneWidth, std::min(depthBandRows, sceneHeight - row), GL_DEPTH);
            }
        }
        else
        {
            glWindowPos2i(0, 0);
            glCopyPixels(0, 0, sceneWidth, sceneHeight, GL_DEPTH);
        }
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pictureFramebuffer);
    }
    else
    {
        std::vector<GLfloat> depth(static_cast<std::size_t>(sceneWidth) *
                                   static_cast<std::size_t>(sceneHeight));
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sceneFramebuffer);
        glReadPixels(0, 0, sceneWidth, sceneHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pictureFramebuffer);
        glWindowPos2i(0, 0);
        glDrawPixels(sceneWidth, sceneHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glPopClientAttrib();
    }
    glPopAttrib();
}

void OrbitLines::draw(const std::vector<Object*>& objects, const float eye[3])
{
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT |
                 GL_CURRENT_BIT | GL_HINT_BIT);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glLineWidth(lineWidth);

    const std::vector<SceneBody>& bodies = SceneTable::bodies();
    for (std::size_t i = 0; i < objects.size() && i < bodies.size(); ++i)
    {
        const SceneBody& body = bodies[i];
        if (!OrbitPath::hasPath(body))
            continue;
        const unsigned int count = counterOf(objects[i]);
        const OrbitPath path = OrbitPath::of(body);
        const std::vector<ScenePoint> loop =
            path.loop(body.kind == BodyKind::Moon ? moonSegments : planetSegments);
        const std::vector<ScenePoint> inScene = path.toScene(count, loop);
        const Tint colour = body.tint;

        std::vector<float> alpha(loop.size());
        bool anyShown = false;
        for (std::size_t k = 0; k < loop.size(); ++k)
        {
            alpha[k] = lineOpacity * OrbitPath::fade(distance(inScene[k], eye), path.radius());
            anyShown = anyShown || alpha[k] > 0.0f;
        }
        if (!anyShown)
            continue;

        glPushMatrix();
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

    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

} // namespace GE
