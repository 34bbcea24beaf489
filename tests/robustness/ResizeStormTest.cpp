// Resize storm: 1,000 window reshapes over degenerate, odd and the largest
// sizes the screen allows, with a frame drawn now and then. Afterwards
// exactly one set of render targets may be alive (the engine releases the
// previous set on every reshape) and OpenGL must never have reported an
// error.
#include "EngineLoop.h"
#include "Helper/Config.h"
#include "gengine/engine/Engine.h"

#include "FixtureAssets.h"
#include "GlContext.h"
#include "TestFiles.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

namespace
{
const int reshapes = 1000;
// Checked as i % 20 == 19, so frames are drawn after reshapes 20, 40 and so on up to 1,000: 50
// frames, the last of them at the storm's final size.
const int framesEvery = 20;

struct Size
{
    int width;
    int height;
};

// The sizes the storm goes through: the awkward ones first, then a fixed
// pseudo-random walk that keeps coming back to them and to the largest.
std::vector<Size> stormSizes(int screenWidth, int screenHeight)
{
    const std::vector<Size> awkward = {
        {1, 1},         {320, 0},        {0, 240},        {0, 0},
        {1, 0},         {801, 601},      {1, 601},        {801, 1},
        {3, 3},         {2, 2},          {333, 777},      {screenWidth, screenHeight},
        {screenWidth, 1}, {1, screenHeight}, {screenWidth - 1, screenHeight - 1},
        {screenWidth, 0},
    };
    // The 16 awkward sizes fill indices 0 to 15, and each later multiple of 50 picks one again:
    // index 50 takes awkward[1], index 800 wraps to awkward[0], index 950 takes awkward[3]. Index
    // 999 comes from the walk.
    std::vector<Size> sizes = awkward;
    // The fixed seed and the defined wraparound of unsigned arithmetic give the same walk on every
    // run with the same screen size.
    unsigned int state = 12345u;
    const auto next = [&state](int limit) {
        state = state * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after very few steps, so eight are dropped
        // before the remainder. The limit must be above zero.
        return static_cast<int>((state >> 8) % static_cast<unsigned int>(limit));
    };
    while (sizes.size() < static_cast<std::size_t>(reshapes))
    {
        if (sizes.size() % 50 == 0)
            sizes.push_back(awkward[sizes.size() / 50 % awkward.size()]);
        else
            sizes.push_back({1 + next(screenWidth), next(screenHeight + 1)});
    }
    return sizes;
}

// OpenGL cannot list its live names, so the highest name seen of each kind is kept as the upper
// end of a later scan. It must be noted after every reshape, before the next one replaces the
// targets.
struct NameRange
{
    GLuint textures = 0;
    GLuint renderbuffers = 0;
    GLuint framebuffers = 0;

    void note(const Engine& engine)
    {
        textures = std::max({textures, engine.getSceneTexture(), engine.getBloomTextureA(),
                             engine.getBloomTextureB()});
        renderbuffers = std::max({renderbuffers, engine.getBloom().getSceneDepthBuffer(),
                                  engine.getBloom().getBloomDepthBufferA(), engine.getBloom().getBloomDepthBufferB()});
        framebuffers = std::max({framebuffers, engine.getSceneFramebuffer(),
                                 engine.getBloomFramebufferA(), engine.getBloomFramebufferB()});
    }
};

// Tries every name from 1, since 0 is never a generated object. A released name that OpenGL hands
// out again simply counts as live.
template <typename IsName>
std::set<GLuint> liveNames(GLuint highest, IsName isName)
{
    std::set<GLuint> live;
    for (GLuint name = 1; name <= highest; ++name)
        if (isName(name))
            live.insert(name);
    return live;
}

std::set<GLuint> liveTextures(GLuint highest)
{
    return liveNames(highest, [](GLuint name) { return glIsTexture(name) == GL_TRUE; });
}

std::set<GLuint> engineTargets(const Engine& engine)
{
    return {engine.getSceneTexture(), engine.getBloomTextureA(), engine.getBloomTextureB()};
}

TEST(ResizeStorm, LeavesOneSetOfTargetsAndNoError)
{
    ensureGlContext(320, 240);
    TempDir runDir;
    writeFixtureRunDir(runDir.path());
    writeFile(runDir.file("config.txt"), "res_x=320\r\nres_y=240\r\n");
    // Declared after runDir, so it is destroyed first. The load below uses a relative name and
    // depends on this change of directory.
    ScopedChdir inRunDir(runDir.path());
    setDefaults();
    Config::instance().load("config.txt");
    Engine& engine = Engine::instance();
    initEngine();
    resetInput();
    // Each call returns and clears one error flag, so the loop runs until none is left; otherwise
    // an error from start-up would be charged to the first reshape.
    while (glGetError() != GL_NO_ERROR)
    {
    }

    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    // The size list uses screenWidth - 1 and takes remainders by the screen size, so both sides
    // must be at least 2.
    ASSERT_GT(screenWidth, 1);
    ASSERT_GT(screenHeight, 1);
    GLint maxRenderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &maxRenderbuffer);
    // A renderbuffer larger than this limit raises an OpenGL error by itself, which would be
    // mistaken for a failed reshape.
    ASSERT_GE(maxRenderbuffer, std::max(screenWidth, screenHeight));

    // Textures the scene holds (assets) stay; the engine's targets change.
    NameRange range;
    range.note(engine);
    // Assets may have names above the engine's targets, so the scan goes 256 further: a highest
    // target of 40 gives 296. Every scene texture must lie within that, or the final scan could
    // meet one the baseline lacks.
    const GLuint textureLimitBefore = range.textures + 256;
    std::set<GLuint> sceneTextures = liveTextures(textureLimitBefore);
    for (GLuint target : engineTargets(engine))
        sceneTextures.erase(target);

    int errors = 0;
    int framesDrawn = 0;
    std::vector<Size> failed;
    const std::vector<Size> sizes = stormSizes(screenWidth, screenHeight);
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
        reshape(sizes[i].width, sizes[i].height);
        range.note(engine);
        if (i % framesEvery == framesEvery - 1)
        {
            engine.update(engineLoopNow);
            engine.renderScene();
            engine.postProcess();
            glFlush();
            ++framesDrawn;
        }
        // Covers the reshape and any frame drawn after it. A size counts once however many flags
        // it raised, and the rest are drained so the next size starts from none.
        if (glGetError() != GL_NO_ERROR)
        {
            ++errors;
            failed.push_back(sizes[i]);
            while (glGetError() != GL_NO_ERROR)
            {
            }
        }
    }
    EXPECT_EQ(errors, 0) << "first at " << (failed.empty() ? 0 : failed[0].width) << " x "
                         << (failed.empty() ? 0 : failed[0].height);
    EXPECT_EQ(Config::instance().get("res_x"), toString(sizes.back().width));
    EXPECT_EQ(engine.getScreenHeight(), sizes.back().height);

    // Exactly the current set is alive among every name handed out.
    const GLuint highestTexture = std::max(range.textures, textureLimitBefore);
    // The baseline left out the old targets, so adding the current ones gives the exact set
    // expected.
    std::set<GLuint> expectedTextures = sceneTextures;
    for (GLuint target : engineTargets(engine))
        expectedTextures.insert(target);
    const std::set<GLuint> textures = liveTextures(highestTexture);
    const std::set<GLuint> renderbuffers = liveNames(
        range.renderbuffers, [](GLuint name) { return glIsRenderbufferEXT(name) == GL_TRUE; });
    const std::set<GLuint> framebuffers = liveNames(
        range.framebuffers, [](GLuint name) { return glIsFramebufferEXT(name) == GL_TRUE; });
    EXPECT_EQ(textures, expectedTextures);
    // Equality fails both ways: on an old buffer still alive and on a current one that does not
    // exist. A getter returning 0 fails too, as the scan starts at 1.
    EXPECT_EQ(renderbuffers,
              (std::set<GLuint>{engine.getBloom().getSceneDepthBuffer(), engine.getBloom().getBloomDepthBufferA(),
                                engine.getBloom().getBloomDepthBufferB()}));
    EXPECT_EQ(framebuffers,
              (std::set<GLuint>{engine.getSceneFramebuffer(), engine.getBloomFramebufferA(),
                                engine.getBloomFramebufferB()}));
    std::printf("resize storm: %zu reshapes up to %d x %d, %d frames drawn, %d with an OpenGL "
                "error; names handed out up to texture %u, renderbuffer %u, framebuffer %u; "
                "live afterwards: %zu framebuffers, %zu renderbuffers, %zu textures of which "
                "%zu are scene textures\n",
                sizes.size(), screenWidth, screenHeight, framesDrawn, errors, range.textures,
                range.renderbuffers, range.framebuffers, framebuffers.size(),
                renderbuffers.size(), textures.size(), sceneTextures.size());

    // The storm over, the targets work: back at the window's size, the
    // scene target is complete and a frame draws cleanly.
    reshape(320, 240);
    // The status check looks at the bound framebuffer, so the scene's is bound for it and the
    // window's is put back before drawing.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, engine.getSceneFramebuffer());
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    engine.update(engineLoopNow);
    engine.renderScene();
    engine.postProcess();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
