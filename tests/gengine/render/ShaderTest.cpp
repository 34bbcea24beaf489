// Shader: the reports on the standard streams, word for word, and what a
// failed load leaves behind.
#include "gengine/render/Shader.h"

#include "GlContext.h"
#include "ProcessMemory.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace
{
// The ShaderLoad tests hand GLSL text to a Shader through temporary files, then check the printed
// reports and the GL state left behind. Their common path is load(), which writes the sources,
// redirects both standard streams, runs Shader::load and returns the captured texts. The fixture
// sets up a GL context before each of them, since every GL call needs one. GL's error flag and the
// bound program outlive a single Shader, so several tests end by checking the flag. The last test
// covers readTextFile and needs no context.
const char* const goodVertex = "void main() { gl_Position = ftransform(); }\n";
const char* const goodFragment = "uniform float offset;\n"
                                 "void main() { gl_FragColor = vec4(offset); }\n";

struct Reports
{
    std::string out;
    std::string err;
};

// Loads the pair from files in a temporary folder, capturing both streams.
Reports load(Shader& shader, const char* vertex, const char* fragment)
{
    TempDir dir;
    // A null source writes no file, so the path leads nowhere. An empty string still creates a
    // file, with nothing in it. The tests use both cases.
    if (vertex != nullptr)
        writeFile(dir.file("a.vert"), vertex);
    if (fragment != nullptr)
        writeFile(dir.file("a.frag"), fragment);
    std::ostringstream out;
    std::ostringstream err;
    // rdbuf() installs the new buffer and returns the old one, which has to be kept to undo the
    // redirection.
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    shader.load(dir.file("a.vert").c_str(), dir.file("a.frag").c_str());
    // Both streams get their own buffers back before the return. The string buffers die with this
    // function, and std::cout would otherwise write into a destroyed object.
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {out.str(), err.str()};
}

int countOf(const std::string& text, const std::string& needle)
{
    int count = 0;
    // The search resumes one character after the last match began, so overlapping matches count
    // too: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

class ShaderLoad : public ::testing::Test
{
protected:
    void SetUp() override { ensureGlContext(); }
};

TEST_F(ShaderLoad, GoodPairPrintsNothingAndBinds)
{
    Shader shader;
    const Reports reports = load(shader, goodVertex, goodFragment);
    EXPECT_EQ(reports.out, "");
    EXPECT_EQ(reports.err, "");
    // This has to stop the test, because with program 0 the later comparison with the current
    // program could pass without anything being bound.
    ASSERT_NE(shader.getProgram(), 0u);
    shader.bind();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), shader.getProgram());
    // A uniform the program does not declare has location -1 and is ignored.
    EXPECT_EQ(glGetUniformLocation(shader.getProgram(), "texNoise"), -1);
    glUniform1i(glGetUniformLocation(shader.getProgram(), "texNoise"), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    shader.unbind();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_F(ShaderLoad, MissingOrEmptyFileGivesOneNotFoundLineAndNoProgram)
{
    struct Case
    {
        const char* vertex;
        const char* fragment;
    };
    // In order: vertex file missing, fragment file missing, vertex file empty, fragment file
    // empty, both missing. The last pair shows that two missing files still give a single line, as
    // the text is compared whole.
    const Case cases[] = {{nullptr, goodFragment}, {goodVertex, nullptr}, {"", goodFragment},
                          {goodVertex, ""},        {nullptr, nullptr}};
    for (const Case& c : cases)
    {
        Shader shader;
        const Reports reports = load(shader, c.vertex, c.fragment);
        EXPECT_EQ(reports.err, "Either vertex shader or fragment shader file not found.\n");
        EXPECT_EQ(reports.out, "");
        EXPECT_EQ(shader.getProgram(), 0u);
        shader.bind(); // binds program 0: drawing goes on through fixed function
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ShaderLoad, CompileErrorIsReportedWithNameAndPath)
{
    Shader shader;
    // Only the vertex source is broken, so exactly one compile report is expected. The link and
    // validation reports follow from it, as a program cannot link with a shader that failed to
    // compile.
    const Reports reports = load(shader, "void main() { gl_Position = undeclared; }\n", goodFragment);
    EXPECT_EQ(countOf(reports.out, "compile error: "), 1) << reports.out;
    EXPECT_NE(reports.out.find("Shader "), std::string::npos);
    EXPECT_NE(reports.out.find("a.vert) compile error: "), std::string::npos);
    // The program number is chosen by GL, so the expected text is built from getProgram() after
    // the load.
    EXPECT_EQ(countOf(reports.out, "Program " + std::to_string(shader.getProgram()) + " link error: "),
              1);
    EXPECT_NE(reports.out.find("Error validating shader " + std::to_string(shader.getProgram()) + "\n"),
              std::string::npos);
    EXPECT_NE(shader.getProgram(), 0u) << "the failed program is kept";
}

TEST_F(ShaderLoad, WarningsAlonePrintACompileErrorLine)
{
    Shader shader;
    // In GLSL, asking for an unsupported extension with "warn" gives a warning and not an error.
    // The log is then filled although the shader compiles.
    const Reports reports =
        load(shader, "#extension GL_VELMORA_nothing : warn\nvoid main() { gl_Position = ftransform(); }\n",
             goodFragment);
    EXPECT_EQ(countOf(reports.out, "compile error: "), 1) << reports.out;
    EXPECT_NE(reports.out.find("warning"), std::string::npos) << reports.out;
    // No link error shows that the warning did not stop the program from linking.
    EXPECT_EQ(countOf(reports.out, "link error"), 0) << reports.out;
}

TEST_F(ShaderLoad, LongLogIsCutToTheBuffer)
{
    std::string source;
    // Each directive names a different extension, and the names alone add up to 1250 characters
    // (10 of 20 and 50 of 21). A log that repeats them is far longer than 511.
    for (int i = 0; i < 60; ++i)
        source += "#extension GL_VELMORA_missing_" + std::to_string(i) + " : warn\n";
    source += "void main() { gl_Position = ftransform(); }\n";
    Shader shader;
    const Reports reports = load(shader, source.c_str(), goodFragment);
    const std::string marker = "compile error: ";
    const std::size_t start = reports.out.find(marker);
    ASSERT_NE(start, std::string::npos);
    // This takes everything from the marker to the end of the output, so the upper limit of 512
    // also fails if another report follows the log.
    const std::string log = reports.out.substr(start + marker.size());
    EXPECT_LE(log.size(), 511u + 1u) << "at most 511 characters and the line end";
    EXPECT_GE(log.size(), 500u) << "the driver's log was longer than the buffer";
}

TEST_F(ShaderLoad, FailedValidationIsReported)
{
    // Two samplers of different types on the same unit cannot validate.
    const char* fragment = "uniform sampler2D flat;\n"
                           "uniform samplerCube cube;\n"
                           "void main() { gl_FragColor = texture2D(flat, vec2(0.0)) + "
                           "textureCube(cube, vec3(1.0)); }\n";
    Shader shader;
    const Reports reports = load(shader, goodVertex, fragment);
    // Sampler uniforms start at 0 after linking, so both samplers point at unit 0 without being
    // set. Comparing the whole text also proves that compiling and linking reported nothing.
    EXPECT_EQ(reports.out, "Error validating shader " + std::to_string(shader.getProgram()) + "\n");
}

TEST_F(ShaderLoad, DestructionReleasesTheObjects)
{
    // The number is kept outside the block so that GL can be asked about it once the Shader is
    // gone.
    GLuint program = 0;
    {
        Shader shader;
        load(shader, goodVertex, goodFragment);
        program = shader.getProgram();
        EXPECT_TRUE(glIsProgram(program));
    }
    // The program was never bound here, which matters: GL only marks a current program for
    // deletion, and glIsProgram would still say true.
    EXPECT_FALSE(glIsProgram(program));
    {
        // A Shader whose load failed must also be destroyed without raising a GL error.
        Shader empty;
        load(empty, nullptr, goodFragment);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// After builds the compiler's own tables are let go, and the heap holds
// less for it; a build after that makes them again and links as before.
// The driver's figure is llvmpipe's, several MiB.
TEST_F(ShaderLoad, TheCompilerIsLetGoAfterBuildsAndMadeAgainForTheNext)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back on purpose";
#endif
    Shader first;
    load(first, goodVertex, goodFragment);
    ASSERT_TRUE(first.linked());
    const double built = heapInUseBytes();
    Shader::releaseCompilerAfterBuilds();
    // The heap has to shrink by more than 2 MiB: from 30 MiB in use, for example, to below 28.
    EXPECT_LT(heapInUseBytes(), built - 2.0 * 1048576.0) << "in use after the build " << built / 1048576.0 << " MiB";

    Shader next;
    load(next, goodVertex, goodFragment);
    EXPECT_TRUE(next.linked());
    next.bind();
    // Drawing a point puts the rebuilt program to use, which goes further than checking that it
    // linked.
    glBegin(GL_POINTS);
    glVertex2f(0.0f, 0.0f);
    glEnd();
    next.unbind();
    Shader::releaseCompilerAfterBuilds();
    // Nothing built since: nothing to let go, and nothing breaks.
    Shader::releaseCompilerAfterBuilds();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ReadTextFile, NullMissingAndEmptyGiveNull)
{
    TempDir dir;
    writeFile(dir.file("empty"), "");
    writeFile(dir.file("text"), "abc");
    EXPECT_EQ(readTextFile(nullptr), nullptr);
    EXPECT_EQ(readTextFile(dir.file("missing").c_str()), nullptr);
    EXPECT_EQ(readTextFile(dir.file("empty").c_str()), nullptr);
    char* text = readTextFile(dir.file("text").c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    // The array belongs to the caller and has to be freed with delete[].
    delete[] text;
}
} // namespace
