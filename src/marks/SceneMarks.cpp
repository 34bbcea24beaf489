// SceneMarks: the order the marks are drawn in.
#include "marks/SceneMarks.h"

#include "gengine/objects/SceneTable.h"
#include "marks/OrbitLines.h"

void SceneMarks::drawIntoScene(const std::vector<GE::Object*>& objects, const View& view)
{
    drawPoints(objects, GE::ViewFrustum::of(view));
}

void SceneMarks::drawOverPicture(const std::vector<GE::Object*>& objects, const View& view,
                                 GLuint sceneFramebuffer, int sceneWidth, int sceneHeight)
{
    drawOrbitLines(objects, GE::ViewFrustum::of(view), sceneFramebuffer, sceneWidth, sceneHeight,
                   view.target.framebuffer);
}

void SceneMarks::drawPoints(const std::vector<GE::Object*>& objects, const GE::ViewFrustum& view)
{
    seen = GE::BodySight::of(objects, view);
    points = GE::FarPoints::choose(seen, view);
    GE::FarPoints::draw(points, features.unclampedColours);
}

void SceneMarks::drawOrbitLines(const std::vector<GE::Object*>& objects,
                                const GE::ViewFrustum& view, GLuint sceneFramebuffer,
                                int sceneWidth, int sceneHeight, GLuint pictureFramebuffer)
{
    // Built when the lines are first shown, so that a session without them
    // neither compiles nor keeps it.
    if (!linesProgramBuilt)
    {
        const char* const stem = GE::SceneTable::orbitLinesProgram;
        linesProgram.load(GE::SceneTable::shaderPath(stem, ".vert").c_str(),
                          GE::SceneTable::shaderPath(stem, ".frag").c_str());
        linesProgramBuilt = true;
        linesProgramLinked = linesProgram.linked();
        // The depth copy and the lines' pipelines are made next: with the
        // compiler's tables gone first, they do not settle above them.
        Shader::releaseCompilerAfterBuilds();
    }
    if (!linesProgramLinked)
        return;

    sceneDepth.copyFrom(sceneFramebuffer, sceneWidth, sceneHeight, features.framebufferBlit);
    // A far point stays in front of every line through it: the points were
    // drawn into the scene at its size, and are kept clear at it.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sceneDepth.framebufferName());
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, sceneWidth, sceneHeight);
    GE::FarPoints::keepClear(points);
    glPopAttrib();
    // Drawn over, the picture is left bound, as the engine expects.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pictureFramebuffer);
    GE::OrbitLines::draw(objects, view.pose.eye,
                         {linesProgram.getProgram(), sceneDepth.texture(), view.width, view.height},
                         trueOrbits);
}
