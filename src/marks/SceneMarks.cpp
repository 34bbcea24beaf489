// SceneMarks: the order the marks are drawn in.
#include "marks/SceneMarks.h"

#include "marks/OrbitLines.h"

void SceneMarks::drawPoints(const std::vector<GE::Object*>& objects, const GE::ViewFrustum& view)
{
    points = GE::FarPoints::choose(GE::BodySight::of(objects, view), view);
    GE::FarPoints::draw(points);
}

void SceneMarks::drawOrbitLines(const std::vector<GE::Object*>& objects,
                                const GE::ViewFrustum& view, GLuint sceneFramebuffer,
                                int sceneWidth, int sceneHeight,
                                GLuint pictureFramebuffer) const
{
    GE::OrbitLines::copySceneDepth(sceneFramebuffer, sceneWidth, sceneHeight, view.width,
                                   view.height, pictureFramebuffer);
    // A far point stays in front of every line through it.
    GE::FarPoints::keepClear(points);
    GE::OrbitLines::draw(objects, view.pose.eye);
}
