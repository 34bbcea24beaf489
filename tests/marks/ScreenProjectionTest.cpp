// The processor's projection against OpenGL's own: gluLookAt and
// gluPerspective loaded as the frame loads them, gluProject as the judge.
#include "marks/ScreenProjection.h"

#include "GlContext.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

namespace
{
TEST(ScreenProjection, LandsWhereOpenGLPutsThePoint)
{
    ensureGlContext();
    struct View
    {
        GE::ViewPose pose;
        int width, height;
    };
    // Both wide and tall windows are covered, so a mix-up in the aspect ratio would show: 1920 x
    // 1080 gives about 1.78, 640 x 1000 gives 0.64.
    const View views[] = {
        {{{0, 0, 150}, {0, 0, 0}}, 800, 600},
        {{{770, 0, -50}, {800, 0, 0}}, 1920, 1080},
        {{{-12, 3000, 40}, {0, 0, 0}}, 1024, 768},
        {{{5, 2, 7}, {5.8f, 2.4f, 6.1f}}, 640, 1000},
    };
    const double points[][3] = {{0, 0, 0}, {152, 0, 0}, {800, 0, -30}, {-4500, 20, 300},
                                {6, 2.5, 6}, {1, 1, 1}};
    for (const View& view : views)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The cast keeps the division from being done in integers, where 800 / 600 would give 1.
        gluPerspective(45.0, static_cast<double>(view.width) / view.height, 1.0, 10000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(view.pose.eye[0], view.pose.eye[1], view.pose.eye[2], view.pose.centre[0],
                  view.pose.centre[1], view.pose.centre[2], 0.0, 1.0, 0.0);
        GLdouble model[16], projection[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        const GLint viewport[4] = {0, 0, view.width, view.height};

        const GE::ScreenProjection mine(view.pose, 45.0f, 1.0f, view.width, view.height);
        for (const auto& p : points)
        {
            const GE::ProjectedPoint got = mine.project(p[0], p[1], p[2]);
            GLdouble x = 0, y = 0, z = 0;
            gluProject(p[0], p[1], p[2], model, projection, viewport, &x, &y, &z);
            // The third row of the column-major modelview matrix, times the point. The eye looks
            // along -z, so -eyeZ is the distance ahead: the origin seen from z = 150 gives eyeZ =
            // -150, a depth of 150.
            const double eyeZ = model[2] * p[0] + model[6] * p[1] + model[10] * p[2] + model[14];
            EXPECT_EQ(got.inFront, -eyeZ > 1.0);
            // gluProject does not clip and gives window coordinates even for a point behind the
            // eye, so only points past the near plane are compared.
            if (!got.inFront)
                continue;
            EXPECT_NEAR(got.x, x, 0.01) << p[0] << ", " << p[1] << ", " << p[2];
            EXPECT_NEAR(got.y, y, 0.01) << p[0] << ", " << p[1] << ", " << p[2];
            // The allowance grows with the distance: at depth 150 it is 0.151.
            EXPECT_NEAR(got.depth, -eyeZ, 1e-3 * (1.0 - eyeZ));
        }
    }
    glLoadIdentity();
}
} // namespace
