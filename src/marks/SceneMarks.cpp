// SceneMarks: the order the marks are drawn in.
#include "marks/SceneMarks.h"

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
                                int sceneWidth, int sceneHeight,
                                GLuint pictureFramebuffer) const
{
    GE::OrbitLines::copySceneDepth(sceneFramebuffer, sceneWidth, sceneHeight, view.width,
                                   view.height, pictureFramebuffer, features.framebufferBlit);
    // A far point stays in front of every line through it.
    GE::FarPoints::keepClear(points);
    GE::OrbitLines::draw(objects, view.pose.eye);
}
