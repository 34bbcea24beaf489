// Orbit lines and far points in a real context: the scene's depth is
// copied whole, a line passes behind what the scene drew in front of it,
// also when the scene target is smaller than the window and behind a far
// point; a far point carries light above 1 into the scene target for the
// bloom; and every piece of GL state is given back.
#include "gengine/engine/Engine.h"
#include "gengine/render/Shader.h"
#include "marks/FarPoints.h"
#include "marks/OrbitLines.h"
#include "marks/SceneDepth.h"
#include "marks/ScreenProjection.h"

#include "GlContext.h"
#include "GlState.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int width = 800;
const int height = 600;
const GE::ViewPose overEarth = {{152.0f, 60.0f, 30.0f}, {152.0f, 0.0f, 0.0f}};

void loadSceneMatrices(const GE::ViewPose& pose)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(pose.eye[0], pose.eye[1], pose.eye[2], pose.centre[0], pose.centre[1],
              pose.centre[2], 0.0, 1.0, 0.0);
}

// The brightest channel in the 7 x 7 pixels of the window around (x, y).
int brightestAround(double x, double y)
{
    std::vector<unsigned char> pixels(7 * 7 * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<int>(x) - 3, static_cast<int>(y) - 3, 7, 7, GL_RGB, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return *std::max_element(pixels.begin(), pixels.end());
}

class WayfindingDraw : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureGlContext(width, height);
        linesProgram = new Shader();
        linesProgram->load(VELMORA_SOURCE_DIR "/shaders/orbit_lines.vert",
                           VELMORA_SOURCE_DIR "/shaders/orbit_lines.frag");
    }
    static void TearDownTestSuite()
    {
        delete linesProgram;
        linesProgram = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(linesProgram->linked());
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void TearDown() override
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }

    // The lines over the window, hidden by the depth copied into `depth`.
    static void drawLines(const std::vector<GE::Object*>& objects, const GE::SceneDepth& depth)
    {
        GE::OrbitLines::draw(objects, overEarth.eye,
                             {linesProgram->getProgram(), depth.texture(), width, height});
    }

    static Shader* linesProgram;
};
Shader* WayfindingDraw::linesProgram = nullptr;

// The scene's depth: a sheet at height 20 over the half of the orbit
// plane with z > 0, nearer to the eye above it than the plane.
void drawSceneSheet(GLuint framebuffer, int sceneWidth, int sceneHeight)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glVertex3f(0.0f, 20.0f, 0.0f);
    glVertex3f(0.0f, 20.0f, 300.0f);
    glVertex3f(300.0f, 20.0f, 300.0f);
    glVertex3f(300.0f, 20.0f, 0.0f);
    glEnd();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, width, height);
}

TEST_F(WayfindingDraw, ALinePassesBehindWhatTheSceneDrewInFrontOfIt)
{
    // Every planet and moon at counter 0, nothing else in the scene.
    const std::vector<GE::Object*> objects(GE::SceneTable::bodies().size(), nullptr);
    const GE::ScreenProjection projection(overEarth, 45.0f, 1.0f, width, height);
    // Points of Earth's orbit either side of the sheet's edge.
    const double x = std::sqrt(152.0 * 152.0 - 25.0 * 25.0);
    const GE::ProjectedPoint open = projection.project(x, 0.0, -25.0);
    const GE::ProjectedPoint covered = projection.project(x, 0.0, 25.0);
    ASSERT_TRUE(open.inFront && covered.inFront);

    // The scene target at the window's size, and at half of it; the depth
    // through separate read and draw framebuffers, and where the driver has
    // none, through memory. One copy serves every size in turn.
    GE::SceneDepth depth;
    for (const int signedScale : {1, 2, -1, -2})
    {
        const bool blit = signedScale > 0;
        const int scale = std::abs(signedScale);
        Engine& engine = Engine::instance();
        engine.createRenderTargets(width / scale, height / scale);
        loadSceneMatrices(overEarth);
        drawSceneSheet(engine.getSceneFramebuffer(), width / scale, height / scale);

        depth.copyFrom(engine.getSceneFramebuffer(), width / scale, height / scale, blit);
        glClear(GL_COLOR_BUFFER_BIT);
        drawLines(objects, depth);
        SCOPED_TRACE(blit ? "blit" : "through memory");
        EXPECT_GT(brightestAround(open.x, open.y), 60) << "scale 1/" << scale;
        EXPECT_EQ(brightestAround(covered.x, covered.y), 0) << "scale 1/" << scale;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The copy holds the scene's depth in every pixel, through either path.
TEST_F(WayfindingDraw, TheCopyHoldsTheScenesDepth)
{
    Engine& engine = Engine::instance();
    engine.createRenderTargets(width, height);
    loadSceneMatrices(overEarth);
    drawSceneSheet(engine.getSceneFramebuffer(), width, height);
    std::vector<float> scene(static_cast<std::size_t>(width) * height);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, engine.getSceneFramebuffer());
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, scene.data());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    for (const bool blit : {true, false})
    {
        SCOPED_TRACE(blit ? "blit" : "through memory");
        GE::SceneDepth depth;
        depth.copyFrom(engine.getSceneFramebuffer(), width, height, blit);
        // The texture itself, as the lines' program reads it.
        std::vector<float> copied(scene.size());
        glBindTexture(GL_TEXTURE_2D, depth.texture());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, copied.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < scene.size(); ++i)
            if (std::fabs(copied[i] - scene[i]) > 1e-6f)
                ++wrong;
        EXPECT_EQ(wrong, 0u);
        EXPECT_GT(std::count(scene.begin(), scene.end(), 1.0f), 0) << "the sheet leaves sky";
        EXPECT_LT(std::count(scene.begin(), scene.end(), 1.0f), static_cast<long>(scene.size()));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Kept clear in the copy, a far point hides the line through it.
TEST_F(WayfindingDraw, ALinePassesBehindAFarPoint)
{
    const std::vector<GE::Object*> objects(GE::SceneTable::bodies().size(), nullptr);
    const GE::ScreenProjection projection(overEarth, 45.0f, 1.0f, width, height);
    const double x = std::sqrt(152.0 * 152.0 - 25.0 * 25.0);
    const GE::ProjectedPoint open = projection.project(x, 0.0, -25.0);
    Engine& engine = Engine::instance();
    engine.createRenderTargets(width, height);
    loadSceneMatrices(overEarth);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, engine.getSceneFramebuffer());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    GE::SceneDepth depth;
    depth.copyFrom(engine.getSceneFramebuffer(), width, height, true);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, depth.framebufferName());
    GE::FarPoints::keepClear({{{static_cast<float>(x), 0.0f, -25.0f}, 5.0f, {1.0f, 1.0f, 1.0f}}});
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    drawLines(objects, depth);
    EXPECT_EQ(brightestAround(open.x, open.y), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WayfindingDraw, AFarPointCarriesLightAboveOneIntoTheScene)
{
    Engine& engine = Engine::instance();
    engine.createRenderTargets(width, height);
    loadSceneMatrices({{0.0f, 0.0f, 150.0f}, {0.0f, 0.0f, 0.0f}});
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, engine.getSceneFramebuffer());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GE::FarPoints::draw({{{0.0f, 0.0f, 0.0f}, 3.0f, {6.0f, 6.0f, 6.0f}}});
    float centre[4] = {};
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_FLOAT, centre);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_NEAR(centre[0], 6.0f, 0.01f);
    EXPECT_EQ(centre[3], 1.0f) << "marked as a point of light, which the bloom keeps sharp";
}

TEST_F(WayfindingDraw, DrawingGivesBackEveryPieceOfState)
{
    const std::vector<GE::Object*> objects(GE::SceneTable::bodies().size(), nullptr);
    Engine& engine = Engine::instance();
    engine.createRenderTargets(width, height);
    // A state unlike the defaults, as a frame might leave it.
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    glLineWidth(2.0f);
    glPointSize(1.0f);
    loadSceneMatrices(overEarth);

    // With every feature of the driver, and with those it may lack done
    // without.
    for (const bool driverHasAll : {true, false})
    {
        SCOPED_TRACE(driverHasAll ? "every feature" : "no blit, no colour clamping switch");
        const std::vector<std::vector<float>> before = captureBorrowedState();
        GE::SceneDepth depth;
        depth.copyFrom(engine.getSceneFramebuffer(), width, height, driverHasAll);
        const std::vector<GE::FarPoints::Point> points = {{{152.0f, 0.0f, 0.0f}, 2.0f, {0.5f, 0.5f, 0.5f}}};
        GE::FarPoints::keepClear(points);
        drawLines(objects, depth);
        GE::FarPoints::draw(points, driverHasAll);
        const std::vector<std::vector<float>> after = captureBorrowedState();
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i], after[i]) << borrowedStateName(i);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(1.0f);
}
} // namespace
