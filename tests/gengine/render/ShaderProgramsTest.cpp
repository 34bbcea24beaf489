// The GLSL programs as the build's run folder holds them: every program builds without a word in a
// real context, declares only uniforms the engine sets, and draws what its
// body needs (a lit side facing the light, a corona that fades out before
// its sphere's edge, a planet shadow on the rings, a bloom that leaves
// black black).
#include "gengine/render/Bloom.h"
#include "gengine/objects/SceneTable.h"
#include "gengine/render/Shader.h"

#include "GlContext.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
enum class Kind
{
    Bloom,
    Reduce,
    Blur,
    Combine,
    Upscale,
    Sun,
    Planet,
    Moon,
    Rings,
    Ship
};

struct ProgramCase
{
    const char* name;
    Kind kind;
};

Kind kindOf(GE::BodyKind kind)
{
    switch (kind)
    {
    case GE::BodyKind::Planet:
        return Kind::Planet;
    case GE::BodyKind::Moon:
        return Kind::Moon;
    case GE::BodyKind::Rings:
        return Kind::Rings;
    case GE::BodyKind::Ship:
        return Kind::Ship;
    default:
        return Kind::Sun; // the Background has no program
    }
}

// Every program the scene loads, with the kind that sets its uniforms.
std::vector<ProgramCase> scenePrograms()
{
    std::vector<ProgramCase> cases = {{GE::SceneTable::bloomProgram, Kind::Bloom},
                                      {GE::SceneTable::reduceProgram, Kind::Reduce},
                                      {GE::SceneTable::blurProgram, Kind::Blur},
                                      {GE::SceneTable::combineProgram, Kind::Combine},
                                      {GE::SceneTable::upscaleProgram, Kind::Upscale}};
    for (const GE::SceneBody& row : GE::SceneTable::bodies())
        for (const char* program : row.programs)
            cases.push_back({program, kindOf(row.kind)});
    return cases;
}

struct ExpectedUniform
{
    GLenum type;
    int value; // the texture unit of a sampler, or the value of an int
};

// What the engine sets for each kind of owner; nothing else ever gets a value.
std::map<std::string, ExpectedUniform> uniformsOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Bloom:
        return {{"pass", {GL_INT, 6}},
                {"texOriginal", {GL_SAMPLER_2D, 0}},
                {"texPost", {GL_SAMPLER_2D, 1}}};
    case Kind::Reduce:
        return {{"texOriginal", {GL_SAMPLER_2D, 0}}, {"halfTexel", {GL_FLOAT_VEC2, 0}}};
    case Kind::Blur:
        return {{"texPost", {GL_SAMPLER_2D, 1}}, {"spread", {GL_FLOAT_VEC2, 0}}};
    case Kind::Combine:
        return {{"texOriginal", {GL_SAMPLER_2D, 0}},
                {"texPost", {GL_SAMPLER_2D, 1}},
                {"halfTexel", {GL_FLOAT_VEC2, 0}}};
    case Kind::Upscale:
        return {{"texPicture", {GL_SAMPLER_2D, 0}},
                {"sceneSize", {GL_FLOAT_VEC2, 4}},
                {"sharpness", {GL_FLOAT_VEC2, 1}}};
    case Kind::Sun:
        return {{"offset", {GL_FLOAT, 0}},
                {"texDiffuse0", {GL_SAMPLER_2D, 0}},
                {"texDiffuse1", {GL_SAMPLER_2D, 1}},
                {"texNoise", {GL_SAMPLER_2D, 2}}};
    case Kind::Planet:
        return {{"offset", {GL_FLOAT, 0}},           {"texDiffuse0", {GL_SAMPLER_2D, 0}},
                {"texDiffuse1", {GL_SAMPLER_2D, 1}}, {"texDiffuse2", {GL_SAMPLER_2D, 2}},
                {"texSpec", {GL_SAMPLER_2D, 3}},     {"texNoise", {GL_SAMPLER_2D, 4}}};
    case Kind::Moon:
        return {{"texDiffuse", {GL_SAMPLER_2D, 0}},
                {"texSpec", {GL_SAMPLER_2D, 1}},
                {"texNoise", {GL_SAMPLER_2D, 2}}};
    case Kind::Rings:
        return {{"offset", {GL_FLOAT, 0}},
                {"texDiffuse0", {GL_SAMPLER_2D, 0}},
                {"texDiffuse1", {GL_SAMPLER_2D, 1}},
                {"texSpec", {GL_SAMPLER_2D, 2}},
                {"texNoise", {GL_SAMPLER_2D, 3}}};
    case Kind::Ship:
        return {{"texDiffuse0", {GL_SAMPLER_2D, 0}},
                {"texDiffuse1", {GL_SAMPLER_2D, 1}},
                {"texSpec", {GL_SAMPLER_2D, 2}},
                {"texNoise", {GL_SAMPLER_2D, 3}}};
    }
    return {};
}

std::string sourcePath(const std::string& name, const char* ending)
{
    return std::string(VELMORA_BINARY_DIR) + "/run/shaders/" + name + ending;
}

// Loads a program through the project's Shader, returning what it printed.
std::string loadQuietly(Shader& shader, const std::string& name)
{
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    shader.load(sourcePath(name, ".vert").c_str(), sourcePath(name, ".frag").c_str());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return out.str() + err.str();
}

// Sets every uniform the owner sets: samplers to their units, "offset" to a
// mid-run value, "pass" to the given pass, a pair to its listed value on
// both axes.
void setUniforms(GLuint program, Kind kind, float offset = 0.5f, int pass = 6)
{
    for (const auto& [name, uniform] : uniformsOf(kind))
    {
        const GLint location = glGetUniformLocation(program, name.c_str());
        if (uniform.type == GL_FLOAT)
            glUniform1f(location, offset);
        else if (uniform.type == GL_FLOAT_VEC2)
            glUniform2f(location, static_cast<float>(uniform.value), static_cast<float>(uniform.value));
        else if (name == "pass")
            glUniform1i(location, pass);
        else
            glUniform1i(location, uniform.value);
    }
}

// A GLU sphere drawn with a program as the bodies draw theirs: distance
// units straight ahead, its pole turned by poleTilt degrees about x (-90
// stands it up the screen), seen from outside or, for the corona, inside.
void drawSphere(Shader& shader, Kind kind, double radius, float distance, float poleTilt, GLenum orientation,
                float offset = 0.5f)
{
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricOrientation(quadric, orientation);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -distance);
    glRotatef(poleTilt, 1.0f, 0.0f, 0.0f);
    shader.bind();
    setUniforms(shader.getProgram(), kind, offset);
    gluSphere(quadric, radius, 64, 32);
    shader.unbind();
    glPopMatrix();
    gluDeleteQuadric(quadric);
}

// A small float render target, as the scene target is.
class FloatTarget
{
public:
    FloatTarget(int w, int h, GLenum format = GL_RGBA16F_ARB) : width(w), height(h)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffersEXT(1, &depth);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        glGenFramebuffersEXT(1, &framebuffer);
        bind();
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
        EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
    }
    ~FloatTarget()
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(1, &framebuffer);
        glDeleteRenderbuffersEXT(1, &depth);
        glDeleteTextures(1, &texture);
    }
    void bind() const
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glViewport(0, 0, width, height);
    }
    void clear() const
    {
        bind();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::vector<float> read() const
    {
        bind();
        std::vector<float> pixels(static_cast<size_t>(width * height * 4));
        glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }
    const float* at(const std::vector<float>& pixels, int x, int y) const
    {
        return &pixels[static_cast<size_t>((y * width + x) * 4)];
    }
    int width, height;
    GLuint texture = 0, depth = 0, framebuffer = 0;
};

// A small RGB image, linear and repeating as the scene's maps are.
GLuint rgbTexture(int width, int height, const std::vector<unsigned char>& pixels)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// A grey image, standing in for every generated texture.
GLuint greyTexture(unsigned char value)
{
    return rgbTexture(4, 4, std::vector<unsigned char>(4 * 4 * 3, value));
}

void bindOnUnits(GLuint texture, int units)
{
    for (int i = 0; i < units; ++i)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glActiveTexture(GL_TEXTURE0);
}

void unbindUnits(int units)
{
    for (int i = 0; i < units; ++i)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Perspective as the scene sets it, identity view, and light 0 at an
// eye-space point.
void setCamera(int width, int height, float lightX, float lightY, float lightZ)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat light[4] = {lightX, lightY, lightZ, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
}

// The scene's perspective on a square target, and a view from an eye.
void lookFrom(double eyeX, double eyeY, double eyeZ, double atX, double atY, double atZ, double upX = 0.0,
              double upY = 1.0, double upZ = 0.0)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, eyeZ, atX, atY, atZ, upX, upY, upZ);
}

std::string programName(const ::testing::TestParamInfo<ProgramCase>& param)
{
    return param.param.name;
}

bool finite(const float* p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3]);
}

float brightness(const float* p)
{
    return std::max(p[0], std::max(p[1], p[2]));
}

class ShaderPrograms : public ::testing::TestWithParam<ProgramCase>
{
protected:
    void SetUp() override
    {
        ensureGlContext();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
};

TEST_P(ShaderPrograms, BuildSilentlyAndDeclareOnlyWhatTheEngineSets)
{
    const ProgramCase& c = GetParam();
    Shader shader;
    // load also validates, against the state of scene construction.
    EXPECT_EQ(loadQuietly(shader, c.name), "") << c.name;
    const GLuint program = shader.getProgram();
    ASSERT_NE(program, 0u);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);

    // And with the units set as the owner sets them, as drawn.
    shader.bind();
    setUniforms(program, c.kind);
    glValidateProgram(program);
    GLint valid = GL_FALSE;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &valid);
    EXPECT_EQ(valid, GL_TRUE);
    shader.unbind();

    const std::map<std::string, ExpectedUniform> allowed = uniformsOf(c.kind);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        const std::string uniform = name;
        if (uniform.rfind("gl_", 0) == 0)
            continue; // OpenGL's own state
        const auto found = allowed.find(uniform);
        ASSERT_NE(found, allowed.end()) << c.name << " declares \"" << uniform << "\", which nothing sets";
        EXPECT_EQ(type, found->second.type) << c.name << ": " << uniform;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ShaderPrograms, ::testing::ValuesIn(scenePrograms()),
                         programName);

// A driver that offers OpenGL 2.0 with GLSL 1.10 and nothing newer must
// take every source as the usual one does: the whole suite runs again in a
// child process whose Mesa is held to those versions, and there first
// makes sure that the hold really took.
const char* const strictChild = "VELMORA_STRICT_DRIVER_CHILD";

TEST(StrictDriver, EveryProgramBuildsAndDrawsOnGlsl110)
{
    if (std::getenv(strictChild) != nullptr)
    {
        // Mesa names no shading language version when held to 1.10, so the
        // hold is seen by what it refuses: a source asking for 1.20.
        ensureGlContext();
        const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        EXPECT_EQ(version.rfind("2.0", 0), 0u) << version;
        const GLuint probe = glCreateShader(GL_FRAGMENT_SHADER);
        const char* newer = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
        glShaderSource(probe, 1, &newer, nullptr);
        glCompileShader(probe);
        GLint compiled = GL_TRUE;
        glGetShaderiv(probe, GL_COMPILE_STATUS, &compiled);
        glDeleteShader(probe);
        EXPECT_EQ(compiled, GL_FALSE) << "the driver still takes GLSL 1.20";
        return;
    }
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        setenv("MESA_GL_VERSION_OVERRIDE", "2.0", 1);
        setenv("MESA_GLSL_VERSION_OVERRIDE", "110", 1);
        setenv(strictChild, "1", 1);
        execl(self, self, "--gtest_brief=1", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the strict run ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the suite fails on a GLSL 1.10 driver (its report is above)";
}

// Every sphere drawn as its owner draws it, lit from the left: the half
// that faces the light is brighter than the half that does not, and no
// pixel is NaN or infinite. Grey images stand in for the maps; a unit that
// holds light of its own (Earth's city lights) gets a black one.
struct SphereCase
{
    const char* name;
    Kind kind;
    unsigned char grey;
    int blackUnit;
};

class SpherePrograms : public ::testing::TestWithParam<SphereCase>
{
protected:
    void SetUp() override
    {
        ensureGlContext();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
};

TEST_P(SpherePrograms, LitSideFacesTheLight)
{
    const SphereCase& c = GetParam();
    Shader shader;
    ASSERT_EQ(loadQuietly(shader, c.name), "");
    const GLuint grey = greyTexture(c.grey);
    const GLuint black = greyTexture(0);
    FloatTarget target(96, 96);
    target.clear();
    setCamera(target.width, target.height, -1000.0f, 0.0f, -6.0f);

    bindOnUnits(grey, 5);
    if (c.blackUnit >= 0)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + c.blackUnit));
        glBindTexture(GL_TEXTURE_2D, black);
        glActiveTexture(GL_TEXTURE0);
    }
    drawSphere(shader, c.kind, 2.0, 6.0f, -90.0f, GLU_OUTSIDE);
    unbindUnits(5);

    const std::vector<float> pixels = target.read();
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x)
            ASSERT_TRUE(finite(target.at(pixels, x, y))) << c.name << " at " << x << "," << y;
    // The disc spans about 34 pixels either side of the centre.
    const float lit = brightness(target.at(pixels, 28, 48));
    const float centre = brightness(target.at(pixels, 48, 48));
    const float dark = brightness(target.at(pixels, 68, 48));
    EXPECT_GT(lit, 0.05f) << c.name;
    if (c.kind == Kind::Sun)
    {
        // Self-lit, above the bloom threshold, darker towards the limb.
        EXPECT_GT(centre, 1.0f) << c.name;
        EXPECT_GT(centre, 1.2f * brightness(target.at(pixels, 84, 48))) << c.name;
    }
    else
    {
        EXPECT_GT(lit, 2.0f * dark) << c.name;
        EXPECT_GT(lit, centre) << c.name;
    }
    glDeleteTextures(1, &grey);
    glDeleteTextures(1, &black);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Every sphere of the scene. The Sun's stand-in is dark enough to read as
// spot-free surface; Earth's unit 1 holds its city lights.
std::vector<SphereCase> sceneSpheres()
{
    std::vector<SphereCase> cases;
    for (const GE::SceneBody& row : GE::SceneTable::bodies())
    {
        const bool sun = row.kind == GE::BodyKind::Sun;
        if (sun || row.kind == GE::BodyKind::Planet || row.kind == GE::BodyKind::Moon)
            cases.push_back({row.programs[0], kindOf(row.kind), static_cast<unsigned char>(sun ? 60 : 128),
                             std::string(row.name) == "earth" ? 1 : -1});
    }
    return cases;
}

std::string sphereName(const ::testing::TestParamInfo<SphereCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Bodies, SpherePrograms, ::testing::ValuesIn(sceneSpheres()), sphereName);

// The corona on its inward 50-unit sphere, 150 units ahead: bright just
// outside the 16-unit body, and nothing left near the sphere's silhouette,
// so no outline can show.
TEST_F(ShaderPrograms, CoronaFadesToNothingBeforeItsEdge)
{
    Shader shader;
    ASSERT_EQ(loadQuietly(shader, "sun_corona"), "");
    const GLuint grey = greyTexture(128);
    FloatTarget target(256, 256);
    target.clear();
    setCamera(target.width, target.height, 0.0f, 0.0f, -150.0f);

    bindOnUnits(grey, 3);
    drawSphere(shader, Kind::Sun, 50.0, 150.0f, 90.0f, GLU_INSIDE);
    unbindUnits(3);

    const std::vector<float> pixels = target.read();
    const double focal = 128.0 / std::tan(22.5 * M_PI / 180.0);
    float nearGlow = 0.0f;
    int covered = 0;
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x)
        {
            const float* p = target.at(pixels, x, y);
            ASSERT_TRUE(finite(p));
            const double dx = x + 0.5 - 128.0;
            const double dy = y + 0.5 - 128.0;
            const double angle = std::atan(std::sqrt(dx * dx + dy * dy) / focal);
            const double miss = 150.0 * std::sin(angle);
            if (p[3] > 0.0f || brightness(p) > 0.0f)
                ++covered;
            // What the blend adds: colour times coverage.
            const float added = brightness(p) * p[3];
            if (miss > 17.0 && miss < 19.0)
                nearGlow = std::max(nearGlow, added);
            if (miss > 47.0)
            {
                EXPECT_LT(added, 0.002f) << "at " << x << "," << y << " (" << miss << " from the centre)";
            }
        }
    EXPECT_GT(covered, 1000) << "the far half of the sphere is drawn";
    EXPECT_GT(nearGlow, 0.3f);
    glDeleteTextures(1, &grey);
}

// The corona as the scene draws it, wherever the eye is: the star sphere
// first (10000 units round the eye, 20 x 20 facets, writing depth, a flat
// dark sky here), then the corona's inward 50-unit sphere at the origin,
// blended, without the body, so the glow shows right into the centre.
class Corona : public ShaderPrograms
{
protected:
    static constexpr int size = 192;
    static constexpr float sky = 10.0f / 255.0f;

    // The light the corona adds at each pixel, in the units it writes
    // (the last bloom pass later takes backdrop pixels to the 1.5th power).
    std::vector<float> added(const float eye[3], const float look[3])
    {
        Shader shader;
        EXPECT_EQ(loadQuietly(shader, "sun_corona"), "");
        const GLuint grey = greyTexture(128);
        const GLuint skyTexture = greyTexture(10);
        FloatTarget target(size, size);
        target.clear();
        lookFrom(eye[0], eye[1], eye[2], look[0], look[1], look[2]);

        GLUquadric* quadric = gluNewQuadric();
        gluQuadricOrientation(quadric, GLU_INSIDE);
        gluQuadricTexture(quadric, GL_TRUE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, skyTexture);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glPushMatrix();
        glTranslatef(eye[0], eye[1], eye[2]);
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        gluSphere(quadric, 10000.0, 20, 20);
        glPopMatrix();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);

        bindOnUnits(grey, 3);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glPushMatrix();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        shader.bind();
        setUniforms(shader.getProgram(), Kind::Sun);
        gluSphere(quadric, 50.0, 64, 32);
        shader.unbind();
        glPopMatrix();
        glDisable(GL_BLEND);
        unbindUnits(3);
        gluDeleteQuadric(quadric);

        const std::vector<float> pixels = target.read();
        std::vector<float> light(static_cast<size_t>(size * size));
        for (int i = 0; i < size * size; ++i)
            light[static_cast<size_t>(i)] = brightness(&pixels[static_cast<size_t>(i) * 4]) - sky;
        glDeleteTextures(1, &grey);
        glDeleteTextures(1, &skyTexture);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return light;
    }

    // How closely the eye ray through a pixel's centre passes the Sun's
    // centre, for an eye that far out on the z axis looking at it.
    static double missOf(int x, int y, double distance)
    {
        const double focal = (size / 2.0) / std::tan(22.5 * M_PI / 180.0);
        const double dx = x + 0.5 - size / 2.0;
        const double dy = y + 0.5 - size / 2.0;
        return distance * std::sqrt((dx * dx + dy * dy) / (dx * dx + dy * dy + focal * focal));
    }
};

// Along every row and column the glow bends no more than a smooth falloff
// does from one pixel to the next: no outline standing above its
// neighbours, no facet, no cut where it drops to nothing at once. Pixels
// that the Sun's body covers in the scene (hidden[i]) are left out.
void expectNoStep(const std::vector<float>& light, const std::vector<bool>& hidden, int size, const char* view)
{
    const auto index = [size](int x, int y) { return static_cast<size_t>(y * size + x); };
    int steps = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 1; x + 1 < size; ++x)
            for (const auto& [a, b, c] : {std::tuple{index(x - 1, y), index(x, y), index(x + 1, y)},
                                          std::tuple{index(y, x - 1), index(y, x), index(y, x + 1)}})
            {
                if (hidden[a] || hidden[b] || hidden[c])
                    continue;
                const float bend = std::fabs(light[a] - 2.0f * light[b] + light[c]);
                if (bend > 0.25f * std::max({light[a], light[b], light[c]}) + 0.004f && ++steps <= 3)
                    ADD_FAILURE() << view << ": a step through " << light[a] << ", " << light[b] << ", "
                                  << light[c] << " at " << x << "," << y;
            }
    EXPECT_EQ(steps, 0) << view;
}

// From three distances on the z axis, looking at the Sun: wherever the
// ray misses the centre by more than 47.5 units, though it still meets the
// 50-unit sphere, the glow is already down to the sky.
TEST_F(Corona, FallsToTheSkyBeforeItsSpheresEdgeWithoutAStep)
{
    for (const float distance : {400.0f, 160.0f, 110.0f})
    {
        const float eye[3] = {0.0f, 0.0f, distance};
        const float look[3] = {0.0f, 0.0f, 0.0f};
        const std::vector<float> light = added(eye, look);
        int rim = 0;
        float brightest = 0.0f;
        std::vector<bool> body(light.size(), false);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const double miss = missOf(x, y, distance);
                const float value = light[static_cast<size_t>(y * size + x)];
                brightest = std::max(brightest, value);
                body[static_cast<size_t>(y * size + x)] = miss < 18.0;
                if (miss > 47.5 && miss < 50.0)
                {
                    ++rim;
                    EXPECT_LT(value, 0.01f) << "eye " << distance << ", " << miss << " from the centre at " << x
                                            << "," << y;
                }
            }
        EXPECT_GT(rim, 0) << "the sphere's edge is in view from " << distance;
        EXPECT_GT(brightest, 0.3f) << "a glow round the centre from " << distance;
        expectNoStep(light, body, size, distance == 110.0f ? "close" : "far");
    }
}

// From inside the gas, looking straight away from the Sun: no light ahead
// where the ray leaves from the Sun's centre, rising smoothly towards the
// edges of the view, where the rays pass nearer the Sun through more gas.
TEST_F(Corona, FromInsideLookingAwayOnlyTheGasAheadGlows)
{
    const float eye[3] = {0.0f, 0.0f, 40.0f};
    const float look[3] = {0.0f, 0.0f, 100.0f};
    const std::vector<float> light = added(eye, look);
    EXPECT_LT(light[static_cast<size_t>(size / 2 * size + size / 2)], 0.01f) << "the point opposite the Sun";
    EXPECT_GT(light[0], light[static_cast<size_t>(size / 2 * size + size / 2)]);
    expectNoStep(light, std::vector<bool>(light.size(), false), size, "inside");
}

// Earth's own light and air, on a sphere 6 units ahead with flat maps:
// grey ground (unit 0), white city lights (unit 1), clouds (unit 2) full or
// none, dry land in the glint map (unit 3), and mid-grey noise (unit 4),
// which leaves the lights' grain at its mean. Drawn with the Sun in a
// given direction, the figures of one pixel: its brightness and how blue
// it is (blue's share of the three channels).
struct EarthPixel
{
    float brightness;
    float blueness;
    float redOverBlue;
};

class EarthLook : public ShaderPrograms
{
protected:
    std::vector<EarthPixel> draw(float sunX, float sunY, float sunZ, unsigned char lights, unsigned char cover,
                                 const std::vector<std::pair<int, int>>& at)
    {
        Shader shader;
        EXPECT_EQ(loadQuietly(shader, "earth"), "");
        const GLuint ground = greyTexture(128);
        const GLuint city = greyTexture(lights);
        const GLuint clouds = rgbTexture(4, 4, cloudPixels(cover));
        const GLuint black = greyTexture(0);
        FloatTarget target(96, 96);
        target.clear();
        setCamera(target.width, target.height, sunX, sunY, sunZ);
        const GLuint units[5] = {ground, city, clouds, black, ground};
        for (int i = 0; i < 5; ++i)
        {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, units[i]);
        }
        glActiveTexture(GL_TEXTURE0);
        drawSphere(shader, Kind::Planet, 2.0, 6.0f, -90.0f, GLU_OUTSIDE);
        unbindUnits(5);
        const std::vector<float> pixels = target.read();
        std::vector<EarthPixel> figures;
        for (const auto& [x, y] : at)
        {
            const float* p = target.at(pixels, x, y);
            const float sum = std::max(1e-6f, p[0] + p[1] + p[2]);
            figures.push_back({brightness(p), p[2] / sum, p[0] / std::max(1e-6f, p[2])});
        }
        const GLuint names[4] = {ground, city, clouds, black};
        glDeleteTextures(4, names);
        return figures;
    }

    // Cover in red and the shadowing cover in green, as the cloud map holds them.
    static std::vector<unsigned char> cloudPixels(unsigned char cover)
    {
        std::vector<unsigned char> pixels(4 * 4 * 3, 0);
        for (std::size_t i = 0; i < 16; ++i)
            pixels[3 * i] = pixels[3 * i + 1] = cover;
        return pixels;
    }
};

// The night side faces the eye (the Sun straight behind the sphere): the
// lights show, and a cloud over them takes most of their light.
TEST_F(EarthLook, CloudsDimTheCityLightsOnTheNightSide)
{
    const std::vector<std::pair<int, int>> centre = {{48, 48}};
    const float clear = draw(0.0f, 0.0f, -1000.0f, 255, 0, centre)[0].brightness;
    const float cloudy = draw(0.0f, 0.0f, -1000.0f, 255, 255, centre)[0].brightness;
    const float unlit = draw(0.0f, 0.0f, -1000.0f, 0, 0, centre)[0].brightness;
    EXPECT_GT(clear, 1.0f) << "bright cores touch the bloom";
    EXPECT_LT(unlit, 0.01f) << "the night ground itself is dark";
    EXPECT_LT(cloudy, 0.5f * clear) << "clouds dim the lights below them";
    EXPECT_GT(cloudy, unlit) << "but do not put them out";
}

// The air at the limb. Lit from behind the eye, the whole disc is day, and
// its rim (two pixels in from the edge, 41 pixels from the centre) is
// bluer than its centre. With the Sun far to the left and a little towards
// the eye, it stands high over the left rim and low over the top rim, by
// the terminator, where the air is redder. Lit from behind the sphere, the
// rim stays dark.
TEST_F(EarthLook, AirAtTheLimbIsBlueUnderTheSunRedderAtDuskAndGoneAtNight)
{
    const std::pair<int, int> centre{48, 48};
    const std::pair<int, int> left{9, 48};
    const std::pair<int, int> top{48, 87};
    const std::vector<EarthPixel> front = draw(0.0f, 0.0f, 1000.0f, 0, 0, {centre, left});
    EXPECT_GT(front[1].blueness, front[0].blueness + 0.05f) << "the day side's limb is bluer than the disc's centre";
    EXPECT_GT(front[1].brightness, 0.5f * front[0].brightness) << "and not dark";

    const std::vector<EarthPixel> side = draw(-1000.0f, 0.0f, 150.0f, 0, 0, {left, top});
    EXPECT_GT(side[1].redOverBlue, 1.5f * side[0].redOverBlue) << "the air reddens towards the terminator";

    const std::vector<EarthPixel> behind = draw(0.0f, 0.0f, -1000.0f, 0, 0, {left});
    EXPECT_LT(behind[0].brightness, 0.01f) << "no air glows on the night side";
}

// Rings seen from above, the Sun far out along +x and a little above: the planet's shadow
// falls on the ring on the far side from the Sun and nowhere else.
TEST_F(ShaderPrograms, PlanetShadowFallsOnTheRingsAwayFromTheSun)
{
    Shader shader;
    ASSERT_EQ(loadQuietly(shader, "saturn_rings"), "");
    const GLuint grey = greyTexture(200);
    FloatTarget target(128, 128);
    target.clear();
    lookFrom(0.0, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0);
    // Placed through the view, as the engine places the Sun.
    const GLfloat sun[4] = {5000.0f, 1000.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, sun);

    bindOnUnits(grey, 4);
    shader.bind();
    setUniforms(shader.getProgram(), Kind::Rings);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.5f, 0.0f);
    glVertex3f(-30.0f, 0.0f, 30.0f);
    glTexCoord2f(0.5f, 0.0f);
    glVertex3f(30.0f, 0.0f, 30.0f);
    glTexCoord2f(0.5f, 0.0f);
    glVertex3f(30.0f, 0.0f, -30.0f);
    glTexCoord2f(0.5f, 0.0f);
    glVertex3f(-30.0f, 0.0f, -30.0f);
    glEnd();
    shader.unbind();
    unbindUnits(4);

    const std::vector<float> pixels = target.read();
    // 100 units up with a 45 degree view: one pixel is about 0.65 units.
    const auto pixelOf = [](float units) { return static_cast<int>(64.0f + units / 0.647f); };
    const float sunward = brightness(target.at(pixels, pixelOf(20.0f), 64));
    const float behind = brightness(target.at(pixels, pixelOf(-20.0f), 64));
    const float beside = brightness(target.at(pixels, 64, pixelOf(20.0f)));
    const float edge = brightness(target.at(pixels, pixelOf(-20.0f), pixelOf(14.0f)));
    EXPECT_GT(sunward, 0.1f);
    EXPECT_LT(behind, 0.1f * sunward);
    EXPECT_NEAR(beside, sunward, 0.2f * sunward);
    EXPECT_GT(edge, 0.8f * sunward) << "the shadow is as wide as the planet";
    EXPECT_NEAR(target.at(pixels, pixelOf(20.0f), 64)[3], 200.0f / 255.0f, 0.02f)
        << "opacity comes from the alpha map";
    glDeleteTextures(1, &grey);
}

// Saturn with its pole up the screen and the Sun up and to the left, 30
// degrees above the ring plane: the rings stand between the Sun and the
// lit ground south of the equator, not north of it. The ring opacity is
// read from the green channel of the sheen map, by radius across s; a map
// whose rings are opaque must darken the south and leave the north alone,
// and a map whose rings are clear must leave both alone.
TEST_F(ShaderPrograms, SaturnsRingsShadowTheHemisphereAwayFromTheSun)
{
    Shader shader;
    ASSERT_EQ(loadQuietly(shader, "saturn"), "");
    const GLuint grey = greyTexture(160);
    const auto profileTexture = [](unsigned char rings) {
        // Clear at both ends (inside the C ring, outside the F ring), as made.
        std::vector<unsigned char> pixels(16 * 4 * 3, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 1; x < 15; ++x)
                pixels[static_cast<size_t>((y * 16 + x) * 3 + 1)] = rings;
        return rgbTexture(16, 4, pixels);
    };
    const auto render = [&](GLuint profile) {
        FloatTarget target(128, 128);
        target.clear();
        // 30 degrees above the ring plane, seen from the side.
        setCamera(target.width, target.height, -866.0f, 500.0f, -60.0f);
        bindOnUnits(grey, 5);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, profile);
        glActiveTexture(GL_TEXTURE0);
        drawSphere(shader, Kind::Planet, 11.938, 60.0f, -90.0f, GLU_OUTSIDE);
        unbindUnits(5);
        return target.read();
    };
    const GLuint opaque = profileTexture(255);
    const GLuint clear = profileTexture(0);
    const std::vector<float> shadowed = render(opaque);
    const std::vector<float> open = render(clear);

    // 60 units away with a 45 degree view the disc spans about 38 pixels
    // either side of the centre. Half a radius left of the centre and half
    // a radius below (south) or above (north): the ray to the Sun from the
    // southern point crosses the ring plane about 1.6 radii out.
    const auto at = [](const std::vector<float>& pixels, int x, int y) {
        return brightness(&pixels[static_cast<size_t>((y * 128 + x) * 4)]);
    };
    const int left = 64 - 20;
    const int south = 64 - 20;
    const int north = 64 + 20;
    ASSERT_GT(at(open, left, south), 0.05f);
    ASSERT_GT(at(open, left, north), 0.05f);
    EXPECT_LT(at(shadowed, left, south), 0.3f * at(open, left, south)) << "the rings shade the south";
    EXPECT_NEAR(at(shadowed, left, north), at(open, left, north), 0.02f * at(open, left, north))
        << "and nothing shades the north";
    glDeleteTextures(1, &opaque);
    glDeleteTextures(1, &clear);
    glDeleteTextures(1, &grey);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The banded giants after a long run. The animation value grows for as
// long as the program runs (1e4 is two days at x1, 32768 where the single
// float stops growing by its step), and what the bands look like must not
// depend on how long that has been: the same belts at the same latitudes
// in the same colours, with as much fine detail as at the start, neither
// sheared into streaks nor smeared into pale noise.
class LongRun : public ShaderPrograms
{
protected:
    static constexpr int size = 128;
    // The sphere's disc spans about 45 pixels either side of the centre;
    // the band region is the square of half that round the centre.
    static constexpr int half = 22;

    // A number from 0 to 1 that looks random, the same for the same cell.
    static float hashed(int x, int y, int seed)
    {
        unsigned int h = static_cast<unsigned int>(x) * 374761393u + static_cast<unsigned int>(y) * 668265263u +
                         static_cast<unsigned int>(seed) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    }

    // Smooth noise over a lattice of cells cells wide, repeating across the map.
    static float smooth(float s, float t, int cells, int seed)
    {
        const float x = s * static_cast<float>(cells);
        const float y = t * static_cast<float>(cells);
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0);
        const float fy = y - static_cast<float>(y0);
        const auto at = [&](int cx, int cy) { return hashed((cx % cells + cells) % cells, cy, seed); };
        const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
        const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
        return top + (bottom - top) * fy;
    }

    // A map made as the engine makes its planet maps: mipmapped, repeating.
    static GLuint mipmapped(int width, int height, unsigned char (*texel)(float s, float t, int channel))
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 3));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    pixels[static_cast<size_t>((y * width + x) * 3 + k)] =
                        texel((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                              (static_cast<float>(y) + 0.5f) / static_cast<float>(height), k);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return name;
    }

    // Sixteen belts and zones, cream and brown, with mottling along them.
    static unsigned char bandTexel(float s, float t, int channel)
    {
        const bool zone = static_cast<int>(t * 16.0f) % 2 == 0;
        const float cream[3] = {225.0f, 205.0f, 170.0f};
        const float brown[3] = {165.0f, 110.0f, 70.0f};
        const float base = zone ? cream[channel] : brown[channel];
        return static_cast<unsigned char>(base + 60.0f * (smooth(s, t, 32, 1) - 0.5f));
    }

    // Mostly calm, turbulent in patches, about twice as turbulent overall
    // as the generated masks.
    static unsigned char flowTexel(float s, float t, int)
    {
        const float turbulence = smooth(s, t, 8, 2);
        return static_cast<unsigned char>(200.0f * turbulence * turbulence);
    }

    static unsigned char noiseTexel(float s, float t, int channel)
    {
        return static_cast<unsigned char>(255.0f * smooth(s, t, 16, 3 + channel));
    }

    struct Statistics
    {
        std::vector<float> rows; // mean brightness of each row of the region
        float contrast = 0.0f;   // how much the rows differ: the bands
        float detail = 0.0f;     // mean step between neighbours along a row
    };

    // The program drawn on a sphere 40 units ahead, pole up, lit from
    // behind the eye, with the animation value given.
    Statistics render(const char* program, float offset)
    {
        Shader shader;
        EXPECT_EQ(loadQuietly(shader, program), "");
        const GLuint bands = mipmapped(256, 128, bandTexel);
        const GLuint flow = mipmapped(64, 32, flowTexel);
        const GLuint noise = mipmapped(64, 64, noiseTexel);
        const GLuint black = greyTexture(0);
        FloatTarget target(size, size);
        target.clear();
        setCamera(size, size, 0.0f, 0.0f, 1000.0f);
        const GLuint units[5] = {bands, flow, black, black, noise};
        for (int i = 0; i < 5; ++i)
        {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, units[i]);
        }
        glActiveTexture(GL_TEXTURE0);
        drawSphere(shader, Kind::Planet, 11.2, 40.0f, -90.0f, GLU_OUTSIDE, offset);
        unbindUnits(5);
        const std::vector<float> pixels = target.read();
        for (const GLuint name : {bands, flow, noise, black})
            glDeleteTextures(1, &name);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        const auto lum = [&](int x, int y) {
            const float* p = target.at(pixels, x, y);
            return (p[0] + p[1] + p[2]) / 3.0f;
        };
        Statistics stats;
        const int from = size / 2 - half;
        const int to = size / 2 + half;
        int steps = 0;
        for (int y = from; y < to; ++y)
        {
            float row = 0.0f;
            for (int x = from; x < to; ++x)
            {
                row += lum(x, y);
                if (x + 1 < to)
                {
                    stats.detail += std::fabs(lum(x + 1, y) - lum(x, y));
                    ++steps;
                }
            }
            stats.rows.push_back(row / static_cast<float>(to - from));
        }
        stats.detail /= static_cast<float>(steps);
        const float mean = std::accumulate(stats.rows.begin(), stats.rows.end(), 0.0f) /
                           static_cast<float>(stats.rows.size());
        for (const float row : stats.rows)
            stats.contrast += (row - mean) * (row - mean);
        stats.contrast = std::sqrt(stats.contrast / static_cast<float>(stats.rows.size()));
        return stats;
    }
};

TEST_F(LongRun, BandsKeepTheirLookHoweverLongTheyHaveDrifted)
{
    const float offsets[] = {10000.0f, 10000.5f, 10001.0f, 12345.678f, 32768.0f};
    for (const char* program : {"jupiter", "saturn", "uranus", "neptune"})
    {
        const Statistics start = render(program, 0.0f);
        ASSERT_GT(start.contrast, 0.01f) << program << ": the bands show at the start";
        for (const float offset : offsets)
        {
            const Statistics later = render(program, offset);
            float moved = 0.0f;
            for (size_t i = 0; i < start.rows.size(); ++i)
                moved += (later.rows[i] - start.rows[i]) * (later.rows[i] - start.rows[i]);
            moved = std::sqrt(moved / static_cast<float>(start.rows.size()));
            EXPECT_LT(moved, 0.25f * start.contrast)
                << program << " at " << offset << ": the belts keep their latitudes and colours";
            EXPECT_GT(later.detail, 0.7f * start.detail) << program << " at " << offset << ": smeared pale";
            EXPECT_LT(later.detail, 1.4f * start.detail) << program << " at " << offset << ": sheared into streaks";
        }
    }
}

// The bloom program run through its six passes as the engine runs them.
class Bloom : public ShaderPrograms
{
protected:
    // Runs all passes over a scene image and returns the final picture.
    std::vector<float> run(const std::vector<float>& scene, int width, int height)
    {
        Shader shader;
        EXPECT_EQ(loadQuietly(shader, "bloom"), "");
        FloatTarget sceneTarget(width, height);
        glBindTexture(GL_TEXTURE_2D, sceneTarget.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, scene.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        FloatTarget a(width / 2, height / 2);
        FloatTarget b(width / 2, height / 2);
        FloatTarget window(width, height, GL_RGBA8);
        lookFrom(0.0, 0.0, 150.0, 0.0, 0.0, 0.0);

        const FloatTarget* writes[6] = {&a, &b, &a, &b, &a, &window};
        const GLuint reads[6] = {0, a.texture, b.texture, a.texture, b.texture, a.texture};
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneTarget.texture);
        shader.bind();
        for (int pass = 1; pass <= 6; ++pass)
        {
            writes[pass - 1]->clear();
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, reads[pass - 1]);
            setUniforms(shader.getProgram(), Kind::Bloom, 0.0f, pass);
            drawFullScreenQuad();
        }
        shader.unbind();
        unbindUnits(2);
        return window.read();
    }
};

TEST_F(Bloom, ToneCurveKeepsBlackBlackAndOrdersBrightness)
{
    struct Case
    {
        float value;
        float low, high;
    };
    // Black stays black (within the dither), mid grey lands mid-range, and
    // the brightest values approach white without clipping to a flat 1 at 1.
    const Case cases[] = {{0.0f, 0.0f, 0.004f}, {0.18f, 0.35f, 0.7f}, {1.0f, 0.8f, 0.97f}, {50.0f, 0.97f, 1.0f}};
    float previous = -1.0f;
    for (const Case& c : cases)
    {
        const std::vector<float> scene(64 * 64 * 4, c.value);
        const std::vector<float> out = run(scene, 64, 64);
        const float centre = out[(32 * 64 + 32) * 4];
        EXPECT_GE(centre, c.low) << c.value;
        EXPECT_LE(centre, c.high) << c.value;
        EXPECT_GT(centre, previous) << c.value;
        previous = centre;
    }
}

// The last pass smooths the hard edges of drawn bodies and nothing else:
// a body's edge against black, straight across, straight up or stepped on
// the diagonal, gets softer by a clear step on both sides of it, while the
// flat regions a few pixels away keep exactly the value they have without
// any edge, and a lone star of the backdrop keeps its own.
TEST_F(Bloom, SmoothsHardEdgesAndLeavesFlatRegionsAndStarsAlone)
{
    const int size = 64;
    const float body = 0.25f; // below the bloom's knee: nothing else blurs it
    const auto flat = [&](float value, float alpha) {
        std::vector<float> scene(size * size * 4, value);
        for (size_t i = 3; i < scene.size(); i += 4)
            scene[i] = alpha;
        return run(scene, size, size)[(size / 2 * size + size / 2) * 4];
    };
    const float black = flat(0.0f, 0.0f);
    const float lit = flat(body, 0.0f);

    struct Edge
    {
        const char* name;
        bool (*inside)(int x, int y);
    };
    const Edge edges[] = {
        {"upright", [](int x, int) { return x >= 32; }},
        {"across", [](int, int y) { return y >= 32; }},
        {"diagonal", [](int x, int y) { return x + y >= 64; }},
    };
    for (const Edge& edge : edges)
    {
        std::vector<float> scene(size * size * 4, 0.0f);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (edge.inside(x, y))
                    for (int k = 0; k < 3; ++k)
                        scene[static_cast<size_t>((y * size + x) * 4 + k)] = body;
        const std::vector<float> out = run(scene, size, size);
        const auto at = [&](int x, int y) { return out[static_cast<size_t>((y * size + x) * 4)]; };
        int softened = 0;
        int boundary = 0;
        for (int y = 8; y < size - 8; ++y)
            for (int x = 8; x < size - 8; ++x)
            {
                bool nearEdge = false;
                bool onEdge = false;
                for (int dy = -6; dy <= 6; ++dy)
                    for (int dx = -6; dx <= 6; ++dx)
                    {
                        const bool differs = edge.inside(x + dx, y + dy) != edge.inside(x, y);
                        nearEdge = nearEdge || differs;
                        onEdge = onEdge || (differs && std::abs(dx) + std::abs(dy) == 1);
                    }
                const float expected = edge.inside(x, y) ? lit : black;
                if (!nearEdge)
                {
                    EXPECT_NEAR(at(x, y), expected, 2.0f / 255.0f) << edge.name << " flat at " << x << "," << y;
                }
                if (onEdge)
                {
                    ++boundary;
                    softened += std::fabs(at(x, y) - expected) > 5.0f / 255.0f ? 1 : 0;
                }
            }
        EXPECT_EQ(softened, boundary) << edge.name << ": every pixel along the edge is softened";
    }

    std::vector<float> sky(size * size * 4, 0.0f);
    for (size_t i = 3; i < sky.size(); i += 4)
        sky[i] = 1.0f;
    for (int k = 0; k < 3; ++k)
        sky[static_cast<size_t>((20 * size + 20) * 4 + k)] = 0.5f;
    EXPECT_NEAR(run(sky, size, size)[static_cast<size_t>((20 * size + 20) * 4)], flat(0.5f, 1.0f), 3.0f / 255.0f)
        << "a lone star";
}

TEST_F(Bloom, BrightSpotGetsASmoothHaloThatDiesAway)
{
    const int size = 128;
    std::vector<float> scene(size * size * 4, 0.0f);
    for (int y = 60; y < 68; ++y)
        for (int x = 60; x < 68; ++x)
            for (int k = 0; k < 3; ++k)
                scene[static_cast<size_t>((y * size + x) * 4 + k)] = 40.0f;
    const std::vector<float> out = run(scene, size, size);
    const auto at = [&](int x, int y) { return out[static_cast<size_t>((y * size + x) * 4)]; };
    EXPECT_GT(at(64, 64), 0.97f);
    // Outside the spot the halo falls off steadily, without rings.
    float previous = at(68, 64);
    EXPECT_GT(at(71, 64), 0.02f) << "a halo outside the spot";
    EXPECT_GT(at(77, 64), 0.2f) << "the halo reaches well out, nine pixels past the spot";
    for (int x = 69; x < 100; ++x)
    {
        EXPECT_LE(at(x, 64), previous + 1.5f / 255.0f) << x;
        previous = at(x, 64);
    }
    EXPECT_LT(at(5, 5), 0.004f) << "far away the sky stays black";
}
} // namespace
