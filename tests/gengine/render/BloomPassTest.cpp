// Bloom: which target each of the six passes writes and what it reads.
// The bloom program here writes its pass number and the two values it
// read from "texPost", so the targets tell the chain of passes back; the
// last pass writes what each sampler found, told apart by alpha: 0.25 in
// the bloom targets, 0.75 in the scene the test puts in place.
#include "EngineLoop.h"
#include "Helper/Config.h"
#include "gengine/engine/Engine.h"
#include "gengine/objects/SceneTable.h"
#include "gengine/render/DriverFeatures.h"
#include "platform/FreshMemory.h"

#include "FixtureAssets.h"
#include "GlContext.h"
#include "ProcessMemory.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <string>

namespace
{
const char* const passVertex = "void main()\n"
                               "{\n"
                               "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                               "    gl_Position = gl_Vertex;\n"
                               "}\n";
const char* const passFragment =
    "uniform int pass;\n"
    "uniform sampler2D texOriginal;\n"
    "uniform sampler2D texPost;\n"
    "void main()\n"
    "{\n"
    "    vec4 post = texture2D(texPost, gl_TexCoord[0].st);\n"
    "    vec4 scene = texture2D(texOriginal, gl_TexCoord[0].st);\n"
    "    if (pass == 6)\n"
    "        gl_FragColor = vec4(post.r, post.a, scene.a, 1.0);\n"
    "    else\n"
    "        gl_FragColor = vec4(float(pass) / 10.0, post.r, post.g, 0.25);\n"
    "}\n";

struct Rgb
{
    float r, g, b;
};

Rgb textureCentre(GLuint texture)
{
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<GLfloat> pixels(static_cast<std::size_t>(width * height * 4));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const std::size_t at = static_cast<std::size_t>(((height / 2) * width + width / 2) * 4);
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

TEST(Bloom, SixPassesAlternateTargetsAndEndInTheWindow)
{
    ensureGlContext(800, 600);
    TempDir dir;
    writeFixtureRunDir(dir.path());
    writeFile(dir.file("shaders/bloom.vert"), passVertex);
    writeFile(dir.file("shaders/bloom.frag"), passFragment);
    {
        ScopedChdir inRunDir(dir.path());
        setDefaults();
        initEngine();
    }
    Engine& engine = Engine::instance();
    reshape(800, 600);
    for (int frame = 0; frame < 2; ++frame)
    {
        engine.update(engineLoopNow);
        engine.renderScene();
        if (frame == 1)
        {
            // A scene unlike any bloom target: grey with alpha 0.75.
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, engine.getSceneFramebuffer());
            glClearColor(0.7f, 0.7f, 0.7f, 0.75f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        }
        engine.postProcess();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Pass 1 reads nothing on unit 1 (black) and writes A; then B, A, B, A.
    const Rgb a = textureCentre(engine.getBloomTextureA()); // pass 5, read B of pass 4
    const Rgb b = textureCentre(engine.getBloomTextureB()); // pass 4, read A of pass 3
    EXPECT_NEAR(a.r, 0.5f, 0.002f);
    EXPECT_NEAR(a.g, 0.4f, 0.002f);
    EXPECT_NEAR(a.b, 0.3f, 0.002f);
    EXPECT_NEAR(b.r, 0.4f, 0.002f);
    EXPECT_NEAR(b.g, 0.3f, 0.002f);
    EXPECT_NEAR(b.b, 0.2f, 0.002f);

    // Pass 6 writes the window at full size, reading A of pass 5 ("texPost",
    // red 0.5 and alpha 0.25) and the scene ("texOriginal", alpha 0.75).
    unsigned char window[3] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(400, 300, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, window);
    EXPECT_NEAR(window[0], 0.5 * 255, 1.5) << "texPost: red of pass 5";
    EXPECT_NEAR(window[1], 0.25 * 255, 1.5) << "texPost: a bloom target";
    EXPECT_NEAR(window[2], 0.75 * 255, 1.5) << "texOriginal: the scene";
    glReadPixels(799, 599, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, window);
    EXPECT_NEAR(window[0], 0.5 * 255, 1.5) << "the last pass covers the whole window";

    // The half-size passes draw only into their quarter of the window's pixels.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The fixture's run folder, with the post-process programs as shipped in
// place of the fixture's.
void writeRunDirWithRealPostProcess(const TempDir& dir)
{
    writeFixtureRunDir(dir.path());
    for (const std::string& stem : GE::SceneTable::postProcessPrograms())
        for (const char* ending : {".vert", ".frag"})
        {
            const std::string file = "shaders/" + stem + ending;
            writeFile(dir.file(file), readFile(std::string(VELMORA_SOURCE_DIR "/") + file));
        }
}

// The shipped bloom program, as writeRunDirWithRealPostProcess leaves it in dir.
void loadRealBloomProgram(::Bloom& bloom, const TempDir& dir)
{
    bloom.loadProgram(dir.file("shaders/bloom.vert").c_str(), dir.file("shaders/bloom.frag").c_str());
}

// Frames as the window's loop ends them, the scene cleared for each.
void drawFrames(::Bloom& bloom, int windowWidth, int windowHeight)
{
    for (int frame = 0; frame < 3; ++frame)
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, bloom.getSceneFramebuffer());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        bloom.run(windowWidth, windowHeight);
        glFlush();
        glutSwapBuffers();
    }
}

// The shipped programs of a scene drawn below the window's size, as
// writeRunDirWithRealPostProcess leaves them in dir.
ScaledPrograms realScaledPrograms(const TempDir& dir)
{
    const auto files = [&dir](const char* stem) {
        const std::string base = dir.file(std::string("shaders/") + stem);
        return ShaderFiles{base + ".vert", base + ".frag"};
    };
    return {files("reduce"), files("blur"), files("combine"), files("upscale")};
}

// The real programs bring a scene drawn at half the window's size up to
// the window: one star pixel of the backdrop becomes one crisp 2x2 point
// nearly as bright as the same star at scale 1, where a plain bilinear
// stretch would smear it over 4x4 pixels at about half its brightness.
TEST(Bloom, AStarStaysASharpPointWhenTheSceneIsBroughtUp)
{
    ensureGlContext(800, 600);
    TempDir dir;
    writeRunDirWithRealPostProcess(dir);
    Engine& engine = Engine::instance();
    {
        ScopedChdir inRunDir(dir.path());
        setDefaults();
        initEngine();
    }
    int fullPeak = 0; // the star at scale 1, one pixel
    for (const float scale : {1.0f, 0.5f})
    {
        SCOPED_TRACE(scale);
        engine.getScale().setFixed(scale);
        reshape(800, 600);
        // Black sky (alpha 1: the backdrop) with one star at scene pixel
        // (101, 75), too faint to bloom.
        const int starX = scale < 1.0f ? 101 : 202;
        const int starY = scale < 1.0f ? 75 : 150;
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, engine.getSceneFramebuffer());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(starX, starY, 1, 1);
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        engine.postProcess();

        // The window around where the star lands: 202..203 x 150..151 at
        // 0.5, 202 x 150 at 1.
        const int size = 10;
        unsigned char pixels[size * size * 4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(197, 145, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        const auto at = [&](int x, int y) {
            return static_cast<int>(pixels[((y - 145) * size + (x - 197)) * 4]);
        };
        if (scale >= 1.0f)
            fullPeak = at(202, 150);
        const int peak = fullPeak;
        EXPECT_GT(peak, 40);
        const int pointSide = scale < 1.0f ? 2 : 1;
        for (int y = 145; y < 145 + size; ++y)
            for (int x = 197; x < 197 + size; ++x)
            {
                const bool inPoint = x >= 202 && x < 202 + pointSide && y >= 150 && y < 150 + pointSide;
                const bool beside = x >= 201 && x <= 202 + pointSide && y >= 149 && y <= 150 + pointSide;
                if (inPoint)
                    EXPECT_GE(at(x, y), peak * 3 / 4) << x << "," << y << ": the point holds its light";
                else if (beside)
                    EXPECT_LE(at(x, y), peak / 8) << x << "," << y << ": a crisp edge";
                else
                    EXPECT_LE(at(x, y), 2) << x << "," << y << ": dark beyond";
            }
    }
    engine.getScale().setFixed(1.0f);
    reshape(800, 600);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Below scale 1 the bloom runs four passes of programs of its own, and a
// missing or broken one of them leaves the work to the bloom program's six
// passes, as a missing upscaling program leaves it to a plain stretch.
// Whichever way each goes, a bright spot ends with the same halo: the two
// wide blurs compute what the bloom program's four blur passes compute.
TEST(Bloom, ScaledPictureIsTheSameWithOrWithoutItsOwnPrograms)
{
    ensureGlContext(800, 600);
    TempDir dir;
    writeRunDirWithRealPostProcess(dir);
    writeFile(dir.file("shaders/broken.frag"), "void main() { gl_FragColor = nothing; }\n");
    const auto files = [&dir](const char* stem, const char* fragment = nullptr) {
        const std::string base = dir.file(std::string("shaders/") + stem);
        return ShaderFiles{base + ".vert", fragment != nullptr ? dir.file(std::string("shaders/") + fragment)
                                                               : base + ".frag"};
    };
    const ScaledPrograms own = realScaledPrograms(dir);
    struct Case
    {
        const char* what;
        ScaledPrograms programs;
        bool passesReady, upscaleReady;
        int tolerance; // against the first case, in 8-bit steps
    };
    const Case cases[] = {
        {"all programs", own, true, true, 0},
        {"no blur program", {own.reduce, files("blur", "missing.frag"), own.combine, own.upscale}, false,
         true, 2},
        {"a broken reduction", {files("reduce", "broken.frag"), own.blur, own.combine, own.upscale}, false,
         true, 2},
        {"a broken combination", {own.reduce, own.blur, files("combine", "broken.frag"), own.upscale},
         false, true, 2},
        // The stretch blends whole scene pixels where the edge-keeping read
        // blends within one window pixel: a few steps apart on a slope.
        {"no upscaling program", {own.reduce, own.blur, own.combine, files("upscale", "missing.frag")},
         true, false, 6},
    };
    // The halo's profile along the row through the spot, window pixels
    // 400 to 460.
    std::vector<int> reference;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::Bloom bloom;
        loadRealBloomProgram(bloom, dir);
        bloom.loadScaledPrograms(c.programs);
        bloom.setScale(0.5f);
        bloom.createRenderTargets(800, 600);
        EXPECT_EQ(bloom.scaledPassesReady(), c.passesReady);
        EXPECT_EQ(bloom.upscaleReady(), c.upscaleReady);

        // A shaded scene, black but for a spot far above white.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, bloom.getSceneFramebuffer());
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(198, 148, 4, 4);
        glClearColor(8.0f, 8.0f, 8.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        bloom.run(800, 600);

        unsigned char row[60 * 4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(400, 300, 60, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
        std::vector<int> profile;
        for (int x = 0; x < 60; ++x)
            profile.push_back(row[x * 4]);
        EXPECT_GT(profile[12], 20) << "a halo beside the spot";
        EXPECT_LT(profile[40], profile[12]) << "that dies away";
        if (reference.empty())
            reference = profile;
        // Away from the spot's own edge, where the stretch and the
        // edge-keeping read differ most.
        for (int x = 8; x < 60; ++x)
            EXPECT_NEAR(profile[static_cast<std::size_t>(x)], reference[static_cast<std::size_t>(x)],
                        c.tolerance)
                << "at window x " << 400 + x;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Targets replaced after frames have drawn with them are freed before
// their replacements are made. The driver keeps what its last batches
// used, so without letting go of them first every change of the render
// scale left the heap a set of targets larger.
TEST(Bloom, ReplacedTargetsAreFreedBeforeTheirReplacementsAreMade)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back on purpose";
#endif
    ensureGlContext(800, 600);
    TempDir dir;
    writeRunDirWithRealPostProcess(dir);
    ::Bloom bloom;
    loadRealBloomProgram(bloom, dir);
    bloom.createRenderTargets(800, 600);
    drawFrames(bloom, 800, 600);
    const double before = heapInUseBytes();
    bloom.createRenderTargets(200, 150);
    const double after = heapInUseBytes();
    // Eight bytes a pixel of colour and four of depth, in the scene's
    // target and the two half-size ones.
    const auto targetBytes = [](double width, double height) {
        return 12.0 * width * height * 1.5;
    };
    EXPECT_LT(after, before - 0.8 * (targetBytes(800, 600) - targetBytes(200, 150)))
        << "in use before " << before / 1048576.0 << " MiB, after " << after / 1048576.0 << " MiB";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

GLint internalFormatOf(GLuint texture)
{
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    return format;
}

// The halo's half-size targets take the packed float below scale 1 only,
// and the colour format where the driver has none; the scene keeps the
// colour format throughout.
TEST(Bloom, TheHalfSizeTargetsArePackedBelowScaleOneWhereTheDriverCan)
{
    ensureGlContext(800, 600);
    struct Case
    {
        const char* what;
        float scale;
        GLint halo;     // what the driver offers, 0 for nothing
        GLint expected; // of the half-size targets
    };
    const Case cases[] = {
        {"below scale 1, packed", 0.5f, GL_R11F_G11F_B10F, GL_R11F_G11F_B10F},
        {"below scale 1, no packed format", 0.5f, 0, GL_RGBA16F_ARB},
        {"at scale 1 the half-float targets, packed or not", 1.0f, GL_R11F_G11F_B10F, GL_RGBA16F_ARB},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::Bloom bloom;
        bloom.setScale(c.scale);
        bloom.setHaloFormat(c.halo);
        bloom.createRenderTargets(800, 600);
        EXPECT_EQ(internalFormatOf(bloom.getBloomTextureA()), c.expected);
        EXPECT_EQ(internalFormatOf(bloom.getBloomTextureB()), c.expected);
        EXPECT_EQ(internalFormatOf(bloom.getSceneTexture()), GL_RGBA16F_ARB);
    }
    EXPECT_EQ(DriverFeatures::ofCurrentContext().haloFormat, GL_R11F_G11F_B10F) << "llvmpipe draws into it";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Targets replaced by targets of the same size, as every reshape does,
// cost no resident memory: the holes the old ones leave do not fit their
// replacements, so without giving them back to the system the window
// held a second set of targets, 11 to 17 MiB at full screen.
TEST(Bloom, ReplacingTargetsKeepsNoSecondSetResident)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back on purpose";
#endif
    ensureGlContext(800, 600);
    TempDir dir;
    writeRunDirWithRealPostProcess(dir);
    ::Bloom bloom;
    bloom.setScale(0.85f);
    loadRealBloomProgram(bloom, dir);
    bloom.loadScaledPrograms(realScaledPrograms(dir));
    const auto frames = [&bloom] {
        drawFrames(bloom, 1920, 1080);
        glFinish();
    };
    // The first targets are made during start-up, as the engine makes
    // them, and the window's first reshape replaces them.
    FreshMemory::begin();
    bloom.createRenderTargets(1920, 1080);
    FreshMemory::end();
    frames();
    const long before = statusKiB("VmRSS:");
    bloom.createRenderTargets(1920, 1080);
    frames();
    EXPECT_LT(statusKiB("VmRSS:") - before, 2048) << "resident before " << before / 1024 << " MiB";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
