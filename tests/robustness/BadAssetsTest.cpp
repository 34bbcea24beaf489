// The real binary in a run folder with one asset missing or spoilt: a bad
// texture ends the process with status 1 and nothing printed by the
// texture path; a bad shader is reported and the scene runs on; a bad
// model leaves that object out and the scene runs on; a bad config.txt
// leaves the defaults. Every run is bounded and none may end by a signal.
#include "AppRun.h"
#include "gengine/render/Bitmap.h"
#include "Helper/Config.h"
#include "FixtureAssets.h"
#include "gengine/geometry/MilkshapeModel.h"
#include "gengine/objects/SceneTable.h"
#include "gengine/render/Shader.h"
#include "TestName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// What the log writes to standard error before the scene is built; a
// texture failure ends the process before the fourth line.
const std::string logBeforeScene = "NORMAL  Application Start\n"
                                   "NORMAL  Default Config set\n"
                                   "NORMAL  Ready for OpenGL 2.0\n";
const char* const notFound = "Either vertex shader or fragment shader file not found.\n";
// A small window keeps llvmpipe's frames quick.
const char* const smallWindow = "res_x=320\r\nres_y=240\r\n";

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class BadAssets : public XvfbSuite
{
protected:
    static void SetUpTestSuite() { startServer(1280, 1024); }
    void SetUp() override
    {
        writeFixtureRunDir(dir.path());
        writeFile(dir.file("config.txt"), smallWindow);
    }

    // The program must come up, still be running a few seconds later (the
    // frame loop has drawn many frames by then), and end with 0 on Escape.
    void expectRunsAndQuits(AppRun& app)
    {
        const std::string window = app.waitForWindow(60000);
        ASSERT_FALSE(window.empty()) << app.errors();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_TRUE(app.running()) << "signal " << app.signal() << "\n" << app.errors();
        app.press("Escape");
        EXPECT_EQ(app.wait(60000), 0) << app.errors();
        EXPECT_EQ(app.signal(), 0);
    }

    TempDir dir;
};

// Every texture the scene names, removed in turn: each one is requested,
// and each absence ends the process the same silent way.
class MissingTexture : public BadAssets, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(MissingTexture, EndsWithStatusOneAndNothingPrinted)
{
    std::filesystem::remove(dir.file("textures/" + GetParam() + ".bmp"));
    AppRun app(dir.path(), server->display());
    EXPECT_EQ(app.wait(60000), 1) << app.errors();
    EXPECT_EQ(app.signal(), 0);
    EXPECT_EQ(app.errors(), logBeforeScene);
    EXPECT_EQ(app.output(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryTexture, MissingTexture, ::testing::ValuesIn(GE::SceneTable::textureFiles()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return testName(param.param);
                         });

struct SpoiltFile
{
    const char* name;
    const char* path; // inside the run folder
    std::string bytes;
};

std::string withByte(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

std::vector<SpoiltFile> corruptTextures()
{
    const std::string good = solidBitmap(4, 4, 10, 20, 30);
    return {
        {"stars bad magic", "textures/stars.bmp", "MB" + good.substr(2)},
        {"sun truncated pixels", "textures/sun.bmp", good.substr(0, good.size() - 1)},
        {"earth header only", "textures/earth.bmp", good.substr(0, 14)},
        {"saturn rings 8 bits per pixel", "textures/saturn_rings.bmp", withByte(good, 28, 8)},
        {"ship top-down", "textures/ship.bmp", withByte(good, 25, '\xFF')},
        {"pluto empty", "textures/pluto.bmp", ""},
        {"jupiter text", "textures/jupiter.bmp", "not a picture\n"},
    };
}

class CorruptTexture : public BadAssets, public ::testing::WithParamInterface<SpoiltFile>
{
};

TEST_P(CorruptTexture, EndsWithStatusOneAndNothingPrinted)
{
    writeFile(dir.file(GetParam().path), GetParam().bytes);
    AppRun app(dir.path(), server->display());
    EXPECT_EQ(app.wait(60000), 1) << app.errors();
    EXPECT_EQ(app.signal(), 0);
    EXPECT_EQ(app.errors(), logBeforeScene);
    EXPECT_EQ(app.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, CorruptTexture, ::testing::ValuesIn(corruptTextures()),
                         [](const ::testing::TestParamInfo<SpoiltFile>& param) {
                             return testName(param.param.name);
                         });

// The folder keeps its textures/ entry, empty: a working directory with no
// textures/ at all is not taken for a run folder, and the program would
// look for its data beside itself instead.
TEST_F(BadAssets, TextureFolderEmptiedEndsWithStatusOne)
{
    std::filesystem::remove_all(dir.file("textures"));
    std::filesystem::create_directory(dir.file("textures"));
    AppRun app(dir.path(), server->display());
    EXPECT_EQ(app.wait(60000), 1) << app.errors();
    EXPECT_EQ(app.errors(), logBeforeScene);
    EXPECT_EQ(app.output(), "");
}

struct ShaderCase
{
    const char* name;
    const char* file;      // the one file spoilt, inside shaders/
    const char* contents;  // null: the file is removed
    // The expected report: the not-found line on standard error, or the
    // compile-error line of this file on standard output.
    bool compileError;
};

const ShaderCase shaderCases[] = {
    {"bloom vertex missing", "bloom.vert", nullptr, false},
    {"bloom fragment missing", "bloom.frag", nullptr, false},
    {"earth fragment missing", "earth.frag", nullptr, false},
    {"sun vertex empty", "sun.vert", "", false},
    {"ship vertex missing", "ship.vert", nullptr, false},
    {"saturn rings fragment missing", "saturn_rings.frag", nullptr, false},
    {"moon fragment not GLSL", "moon.frag", "this is not a shader {\n", true},
    {"bloom fragment not GLSL", "bloom.frag", "void main() { gl_FragColor = nothing; }\n", true},
    {"sun corona vertex binary", "sun_corona.vert", "\x7F" "ELF\x01\x02\x03 garbage", true},
};

class BadShader : public BadAssets, public ::testing::WithParamInterface<ShaderCase>
{
};

TEST_P(BadShader, IsReportedAndTheSceneRunsOn)
{
    const ShaderCase& c = GetParam();
    const std::string path = dir.file(std::string("shaders/") + c.file);
    if (c.contents == nullptr)
        std::filesystem::remove(path);
    else
        writeFile(path, c.contents);

    AppRun app(dir.path(), server->display());
    expectRunsAndQuits(app);
    if (c.compileError)
    {
        EXPECT_EQ(occurrences(app.output(), std::string(" (shaders//") + c.file + ") compile error: "),
                  1u)
            << app.output();
        EXPECT_EQ(occurrences(app.errors(), notFound), 0u);
    }
    else
    {
        EXPECT_EQ(occurrences(app.errors(), notFound), 1u) << app.errors();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadShader, ::testing::ValuesIn(shaderCases),
                         [](const ::testing::TestParamInfo<ShaderCase>& param) {
                             return testName(param.param.name);
                         });

std::vector<SpoiltFile> badModels()
{
    const std::string good = milkshapeBytes({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
                                            {{0, 1, 2}});
    std::string hugeIndex = good;
    // The triangle's first vertex index, far past the three vertices.
    hugeIndex[14 + 2 + 3 * 15 + 2 + 2] = '\xFF';
    hugeIndex[14 + 2 + 3 * 15 + 2 + 3] = '\xFF';
    return {
        {"ship missing", "models/ship.ms3d", std::string()},
        {"saturn rings missing", "models/saturn_rings.ms3d", std::string()},
        {"uranus rings missing", "models/uranus_rings.ms3d", std::string()},
        {"ship truncated", "models/ship.ms3d", good.substr(0, good.size() - 3)},
        {"saturn rings bad magic", "models/saturn_rings.ms3d", "MS3D000001" + good.substr(10)},
        {"uranus rings version 5", "models/uranus_rings.ms3d", withByte(good, 10, 5)},
        {"ship vertex index out of range", "models/ship.ms3d", hugeIndex},
        {"ship text", "models/ship.ms3d", "not a model"},
    };
}

class BadModel : public BadAssets, public ::testing::WithParamInterface<SpoiltFile>
{
};

TEST_P(BadModel, LeavesThatObjectOutAndTheSceneRunsOn)
{
    const SpoiltFile& c = GetParam();
    if (c.bytes.empty())
        std::filesystem::remove(dir.file(c.path));
    else
        writeFile(dir.file(c.path), c.bytes);
    AppRun app(dir.path(), server->display());
    expectRunsAndQuits(app);
    EXPECT_EQ(app.output(), "") << "a bad model is not reported";
}

INSTANTIATE_TEST_SUITE_P(Table, BadModel, ::testing::ValuesIn(badModels()),
                         [](const ::testing::TestParamInfo<SpoiltFile>& param) {
                             return testName(param.param.name);
                         });

struct ConfigCase
{
    const char* name;
    std::string contents; // "<dir>": a folder named config.txt; "<none>": no file
    int width;
    int height;
};

std::vector<ConfigCase> configCases()
{
    std::string garbage;
    for (int i = 1; i < 256; ++i)
        garbage += static_cast<char>((i * 37) & 0xFF ? (i * 37) & 0xFF : 1);
    return {
        {"missing", "<none>", 800, 600},
        {"a directory", "<dir>", 800, 600},
        {"empty", "", 800, 600},
        {"binary garbage", garbage, 800, 600},
        {"only =", "=", 800, 600},
        {"NUL first", std::string("\0res_x=640\r\n", 12), 800, 600},
        {"unknown key first", "size=640\r\nres_x=640\r\n", 800, 600},
        // Lines before a bad one stay applied.
        {"good line then garbage", "res_x=640\r\n" + garbage, 640, 600},
    };
}

class BadConfig : public BadAssets, public ::testing::WithParamInterface<ConfigCase>
{
};

TEST_P(BadConfig, KeepsTheDefaultsAndRuns)
{
    const ConfigCase& c = GetParam();
    std::filesystem::remove(dir.file("config.txt"));
    if (c.contents == "<dir>")
        std::filesystem::create_directory(dir.file("config.txt"));
    else if (c.contents != "<none>")
        writeFile(dir.file("config.txt"), c.contents);

    AppRun app(dir.path(), server->display());
    const std::string window = app.waitForWindow(60000);
    ASSERT_FALSE(window.empty()) << app.errors();
    const WindowGeometry g = app.geometry(window);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    expectRunsAndQuits(app);
    EXPECT_EQ(app.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, BadConfig, ::testing::ValuesIn(configCases()),
                         [](const ::testing::TestParamInfo<ConfigCase>& param) {
                             return testName(param.param.name);
                         });

// ---- whatever stands at an asset's path ------------------------------------

// Things a folder can hold in place of a file. The oversized file is the
// good one grown with a hole to one byte past the largest of its kind, so
// only the size bound refuses it.
enum class Kind
{
    directory,
    fifoWithNoWriter,
    endlessZeros,
    endlessRandom,
    danglingSymlink,
    oversized,
};

struct KindCase
{
    const char* name;
    Kind kind;
};

const KindCase kindCases[] = {
    {"directory", Kind::directory},
    {"FIFO with no writer", Kind::fifoWithNoWriter},
    {"endless zeros", Kind::endlessZeros},
    {"endless random bytes", Kind::endlessRandom},
    {"dangling symlink", Kind::danglingSymlink},
    {"one byte larger than allowed", Kind::oversized},
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

void putKind(const std::string& path, Kind kind, std::size_t maxBytes)
{
    if (kind != Kind::oversized)
        std::filesystem::remove(path);
    switch (kind)
    {
    case Kind::directory:
        std::filesystem::create_directory(path);
        break;
    case Kind::fifoWithNoWriter:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case Kind::endlessZeros:
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
        break;
    case Kind::endlessRandom:
        ASSERT_EQ(symlink("/dev/urandom", path.c_str()), 0);
        break;
    case Kind::danglingSymlink:
        ASSERT_EQ(symlink("missing/file", path.c_str()), 0);
        break;
    case Kind::oversized:
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(maxBytes + 1)), 0);
        break;
    }
}

class FileKind : public BadAssets, public ::testing::WithParamInterface<KindCase>
{
};

// The configuration, the bloom program's fragment source and the ship's
// model all at once: defaults, the not-found report, no ship, and the
// scene runs on.
TEST_P(FileKind, InConfigShaderAndModelIsSurvived)
{
    // A configuration the oversized file starts with, so only the bound
    // keeps the defaults.
    writeFile(dir.file("config.txt"), "res_x=640\r\nres_y=480\r\n");
    putKind(dir.file("config.txt"), GetParam().kind, Config::maxFileBytes);
    putKind(dir.file("shaders/bloom.frag"), GetParam().kind, maxShaderFileBytes);
    putKind(dir.file("models/ship.ms3d"), GetParam().kind, GE::MilkshapeModel::maxFileBytes);

    AppRun app(dir.path(), server->display());
    const std::string window = app.waitForWindow(60000);
    ASSERT_FALSE(window.empty()) << app.errors();
    const WindowGeometry g = app.geometry(window);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);
    expectRunsAndQuits(app);
    EXPECT_EQ(occurrences(app.errors(), notFound), 1u) << app.errors();
}

TEST_P(FileKind, InATextureEndsWithStatusOneAndNothingPrinted)
{
    putKind(dir.file("textures/sun.bmp"), GetParam().kind, maxBitmapFileBytes);
    AppRun app(dir.path(), server->display());
    EXPECT_EQ(app.wait(60000), 1) << app.errors();
    EXPECT_EQ(app.signal(), 0);
    EXPECT_EQ(app.errors(), logBeforeScene);
    EXPECT_EQ(app.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, FileKind, ::testing::ValuesIn(kindCases),
                         [](const ::testing::TestParamInfo<KindCase>& param) {
                             return testName(param.param.name);
                         });
} // namespace
