// Bad files through the loaders, end to end on real files. The readers'
// own tables (BitmapTest, MilkshapeModelTest, ConfigTest) hold most BMP
// and MilkShape faults; this file holds the ones they lack and the whole
// table of bad configuration files, each loaded by a fresh process because
// a successful load is remembered for the rest of the process.
#include "gengine/render/Bitmap.h"
#include "Helper/Config.h"
#include "gengine/engine/Engine.h"
#include "gengine/geometry/MilkshapeModel.h"
#include "gengine/render/Shader.h"
#include "gengine/render/Texture.h"
#include "platform/FreshMemory.h"

#include "FixtureAssets.h"
#include "GlContext.h"
#include "LittleEndian.h"
#include "ProcessMemory.h"
#include "TestFiles.h"
#include "TestName.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// ---- BMP --------------------------------------------------------------

// Sizes whose byte count fits 32 bits but runs to gigabytes, each with the
// image size field stating it, over a file holding a few rows: refused
// before anything of that size is allocated.
struct HugeCase
{
    const char* name;
    std::int32_t width;
    std::int32_t height;
};

const HugeCase hugeCases[] = {
    {"20000 x 20000, 1.2 GB", 20000, 20000},
    {"16384 x 16384 stated, 805 MB", 16384, 16384},
    {"1 x 715827882, 2 GB of rows", 1, 715827882},
    {"357913941 x 1, 1 GB in one row", 357913941, 1},
};

class BitmapHuge : public ::testing::TestWithParam<HugeCase>
{
};

TEST_P(BitmapHuge, IsRefusedWithoutAllocatingIt)
{
    const HugeCase& c = GetParam();
    std::string file = solidBitmap(4, 4, 1, 2, 3);
    put32(file, 18, static_cast<std::uint32_t>(c.width));
    put32(file, 22, static_cast<std::uint32_t>(c.height));
    const std::uint64_t stride = (3 * static_cast<std::uint64_t>(c.width) + 3) / 4 * 4;
    const std::uint64_t bytes = stride * static_cast<std::uint64_t>(c.height);
    ASSERT_LT(bytes, std::uint64_t(1) << 32) << "the case must not wrap";
    put32(file, 34, static_cast<std::uint32_t>(bytes));

    TempDir dir;
    writeFile(dir.file("huge.bmp"), file);
    BitmapInfo* info = nullptr;
    EXPECT_EQ(loadBitmap(dir.file("huge.bmp").c_str(), &info), nullptr);
    EXPECT_EQ(info, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, BitmapHuge, ::testing::ValuesIn(hugeCases),
                         [](const ::testing::TestParamInfo<HugeCase>& param) {
                             return testName(param.param.name);
                         });

// Before a texture is read, start-up makes fresh memory resident for it;
// a large file that is no BMP at all gets none (and ends the process, as
// any unreadable texture does). The process says as it ends how far its
// peak resident memory grew.
long startPeak = 0;

void reportPeak()
{
    std::fprintf(stderr, "the peak grew by %ld MiB\n", (statusKiB("VmHWM:") - startPeak) / 1024);
}

TEST(CreateTexture, MakesNothingResidentForAFileThatIsNoBitmap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the one tuned here";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    // 64 MiB of nothing, without taking the disk space.
    const std::string path = dir.file("large.bmp");
    const int file = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, 64 << 20), 0);
    close(file);
    EXPECT_EXIT(
        {
            startPeak = statusKiB("VmHWM:");
            std::atexit(reportPeak);
            FreshMemory::begin();
            createTexture(path, true);
        },
        ::testing::ExitedWithCode(1), "the peak grew by [0-9] MiB");
}

// Rows carrying 3, 2 and 1 padding bytes, through createTexture: level 0
// must read back as the file's colour in every texel, which fails if a row
// is read shifted by its padding. Mipmapped images are given sides that
// are powers of two: GLU's rescaling of other sizes mangles padded rows
// by itself (a 3 x 1 image comes out black, a 2 x 3 one shifted).
struct PaddedCase
{
    int width;
    int height;
    bool mipmaps;
};

const PaddedCase paddedCases[] = {
    {1, 3, false}, {2, 3, false}, {3, 3, false}, {5, 3, false}, {3, 1, false},
    {1, 4, true},  {2, 2, true},  {1, 1, true},  {2, 8, true},
};

TEST(CreateTexture, PaddedRowsReadBackExactly)
{
    ensureGlContext();
    TempDir dir;
    for (const PaddedCase& c : paddedCases)
    {
        const std::string path = dir.file("padded.bmp");
        writeFile(path, solidBitmap(c.width, c.height, 200, 100, 50));
        const GLuint name = Engine::instance().createTexture(path, c.mipmaps);
        GLint storedWidth = 0;
        GLint storedHeight = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &storedWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &storedHeight);
        EXPECT_EQ(storedWidth, c.width);
        EXPECT_EQ(storedHeight, c.height);
        std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(c.width * c.height), 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            EXPECT_TRUE(rgb[i] == 200 && rgb[i + 1] == 100 && rgb[i + 2] == 50)
                << c.width << " x " << c.height << (c.mipmaps ? " mipmapped" : "") << ", texel "
                << i / 3 << ": " << int(rgb[i]) << ", " << int(rgb[i + 1]) << ", "
                << int(rgb[i + 2]);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// ---- MilkShape -----------------------------------------------------------

// Byte offsets in the file milkshapeBytes writes for nv vertices and nt
// triangles in one group, and a material record to append in place of its
// zero material count.
struct Layout
{
    std::size_t vertices, triangles;
    std::size_t groupName() const { return 14 + 2 + 15 * vertices + 2 + 70 * triangles + 2 + 1; }
    std::size_t groupMaterial() const { return groupName() + 32 + 2 + 2 * triangles; }
    std::size_t materialCount() const { return groupMaterial() + 1; }
};

std::string materialRecord(const std::string& name, const std::string& textureField)
{
    std::string record(361, '\0');
    record.replace(0, std::min<std::size_t>(name.size(), 32), name.substr(0, 32));
    record.replace(105, std::min<std::size_t>(textureField.size(), 128),
                   textureField.substr(0, 128));
    return record;
}

struct ModelCase
{
    const char* name;
    std::string groupName;    // 32 bytes written; longer is cut
    unsigned char material;   // the group's material index byte
    int materials;            // records appended, each named materialName
    std::string materialName; // 32 bytes written
    int materialIndex;        // what the mesh must store
};

const ModelCase modelCases[] = {
    {"group name without NUL", std::string(32, 'G'), 0, 0, "", 0},
    {"material name without NUL", "hull", 0, 1, std::string(32, 'M'), 0},
    {"material index 0xFF", "hull", 0xFF, 1, "paint", -1},
    {"material index equal to the count", "hull", 2, 2, "paint", 2},
    {"material index past every material", "hull", 0x7F, 0, "", 127},
};

class MilkshapeOddFields : public ::testing::TestWithParam<ModelCase>
{
};

// Fields the loader skips or stores unchecked: the model loads whole and
// draws every triangle, whatever they hold.
TEST_P(MilkshapeOddFields, LoadsWholeFromAFile)
{
    const ModelCase& c = GetParam();
    const std::vector<std::array<float, 3>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const std::vector<std::array<unsigned short, 3>> triangles = {{0, 1, 2}, {2, 1, 3}};
    std::string file = milkshapeBytes(vertices, triangles);
    const Layout at{vertices.size(), triangles.size()};
    std::string groupName = c.groupName;
    groupName.resize(32, '\0');
    file.replace(at.groupName(), 32, groupName);
    file[at.groupMaterial()] = static_cast<char>(c.material);
    file.resize(at.materialCount());
    file += static_cast<char>(c.materials);
    file += '\0';
    for (int i = 0; i < c.materials; ++i)
        file += materialRecord(c.materialName, "");
    ASSERT_EQ(file.size(), at.materialCount() + 2 + 361 * static_cast<std::size_t>(c.materials));

    TempDir dir;
    writeFile(dir.file("odd.ms3d"), file);
    GE::MilkshapeModel model;
    ASSERT_TRUE(model.load(dir.file("odd.ms3d").c_str()));
    EXPECT_EQ(model.vertexCount, 4);
    EXPECT_EQ(model.triangleCount, 2);
    ASSERT_EQ(model.meshCount, 1);
    EXPECT_EQ(model.meshes[0].triangleCount, 2);
    EXPECT_EQ(model.meshes[0].materialIndex, c.materialIndex);
    ASSERT_EQ(model.materialCount, c.materials);
    for (int i = 0; i < c.materials; ++i)
    {
        EXPECT_STREQ(model.materials[i].textureFile, "");
        EXPECT_EQ(model.materials[i].texture, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MilkshapeOddFields, ::testing::ValuesIn(modelCases),
                         [](const ::testing::TestParamInfo<ModelCase>& param) {
                             return testName(param.param.name);
                         });

// A texture field of 128 bytes with no NUL names a file of exactly those
// 128 characters: the texture is made from it, nothing further is read.
TEST(Milkshape, TextureNameFillingItsFieldReachesTheFile)
{
    ensureGlContext();
    TempDir dir;
    const std::string textureName(128, 't');
    writeFile(dir.file(textureName), solidBitmap(2, 2, 9, 8, 7));
    const std::vector<std::array<float, 3>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::string file = milkshapeBytes(vertices, {{0, 1, 2}});
    const Layout at{vertices.size(), 1};
    file.resize(at.materialCount());
    file += '\x01';
    file += '\0';
    // The alpha map field after it starts with a non-NUL byte too.
    std::string record = materialRecord("skin", textureName);
    record[233] = 'a';
    file += record;
    writeFile(dir.file("ship.ms3d"), file);

    ScopedChdir inDir(dir.path());
    GE::MilkshapeModel model;
    ASSERT_TRUE(model.load("ship.ms3d"));
    ASSERT_EQ(model.materialCount, 1);
    EXPECT_EQ(std::string(model.materials[0].textureFile), textureName);
    EXPECT_TRUE(glIsTexture(model.materials[0].texture));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- config.txt ----------------------------------------------------------

struct ConfigCase
{
    const char* name;
    std::string contents; // written as config.txt, unless a special kind
    enum Kind { file, directory, unreadable } kind;
    bool result;
    const char* resX; // the stored texts afterwards
    const char* resY;
    const char* winmode;
    int width; // what getValue reads from "res_x" (starting from 0)
};

std::string binaryGarbage()
{
    // Every byte value but NUL, in a scrambled order, twice.
    std::string bytes;
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i < 256; ++i)
            bytes += static_cast<char>((i * 97 + round) % 255 + 1);
    return bytes;
}

std::vector<ConfigCase> configCases()
{
    const std::string megabyte(1 << 20, '7');
    const std::string longest(Config::maxFileBytes - 8, '7');
    return {
        // The value is the whole line; reading it as a number overflows.
        {"longest line", "res_x=" + longest + "\r\n", ConfigCase::file, true, nullptr, "600",
         "Window", 0},
        // No configuration is that long: refused whole, not parsed.
        {"1 MB line", "res_x=" + megabyte + "\r\n", ConfigCase::file, false, "800", "600",
         "Window", 800},
        {"1 MB line without =", megabyte + "\r\nres_x=1024\r\n", ConfigCase::file, false, "800",
         "600", "Window", 800},
        // A CR alone does not end a line: it and what follows join the value.
        {"bare CR", "res_x=1024\rres_y=768\r\n", ConfigCase::file, true, "1024\rres_y=768", "600",
         "Window", 1024},
        {"CR without LF at the end", "res_y=768\r\nres_x=1024\r", ConfigCase::file, true,
         "1024\r", "768", "Window", 1024},
        {"embedded NUL ends the text", std::string("res_x=10\0" "24\r\nres_y=768\r\n", 22),
         ConfigCase::file, true, "10", "600", "Window", 10},
        {"empty file", "", ConfigCase::file, false, "800", "600", "Window", 800},
        {"only =", "=", ConfigCase::file, false, "800", "600", "Window", 800},
        {"only = and CR LF", "=\r\n", ConfigCase::file, false, "800", "600", "Window", 800},
        {"binary garbage", binaryGarbage(), ConfigCase::file, false, "800", "600", "Window", 800},
        {"binary garbage after a good line", "res_y=768\r\n" + binaryGarbage(), ConfigCase::file,
         false, "800", "768", "Window", 800},
        {"a directory named config.txt", "", ConfigCase::directory, false, "800", "600", "Window",
         800},
        {"unreadable file", "res_x=1024\r\n", ConfigCase::unreadable, false, "800", "600",
         "Window", 800},
    };
}

// Runs body in a child process and returns its exit status (-1 on a
// signal); the child's complaints go to the shared standard error.
template <typename Body>
int inChild(Body body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BadConfigFile : public ::testing::TestWithParam<ConfigCase>
{
};

TEST_P(BadConfigFile, LoadsWhatItCanAndKeepsTheRest)
{
    const ConfigCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("config.txt");
    if (c.kind == ConfigCase::directory)
        std::filesystem::create_directory(path);
    else
        writeFile(path, c.contents);
    if (c.kind == ConfigCase::unreadable)
        chmod(path.c_str(), 0);

    const int status = inChild([&c, &path]() {
        // Permissions do not stop the superuser; drop to nobody first.
        if (c.kind == ConfigCase::unreadable && geteuid() == 0 && setuid(65534) != 0)
            return 3;
        setDefaults();
        Config& config = Config::instance();
        const bool result = config.load(path);
        int width = 0;
        config.getValue("res_x", width);
        bool ok = result == c.result && width == c.width && config.get("res_y") == c.resY &&
                  config.get("winmode") == c.winmode;
        if (c.resX != nullptr)
            ok = ok && config.get("res_x") == c.resX;
        if (!ok)
            std::fprintf(stderr, "load %d, res_x %.40s (%d), res_y %s, winmode %s\n", result,
                         config.get("res_x").c_str(), width, config.get("res_y").c_str(),
                         config.get("winmode").c_str());
        return ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BadConfigFile, ::testing::ValuesIn(configCases()),
                         [](const ::testing::TestParamInfo<ConfigCase>& param) {
                             return testName(param.param.name);
                         });
// ---- every reader, whatever stands at its path ---------------------------

// What a reader made of a path, told from a child process.
enum Outcome
{
    accepted = 0,
    refused = 1,
    inconsistent = 2, // refused, yet something was handed out or changed
};

int textureOutcome(const std::string& path)
{
    BitmapInfo* info = nullptr;
    unsigned char* pixels = loadBitmap(path.c_str(), &info);
    if (pixels == nullptr)
        return info == nullptr ? refused : inconsistent;
    freeBitmap(pixels, info);
    return accepted;
}

int shaderOutcome(const std::string& path)
{
    const std::unique_ptr<char[]> text(readTextFile(path.c_str()));
    return text ? accepted : refused;
}

int modelOutcome(const std::string& path)
{
    GE::MilkshapeModel model;
    if (model.load(path.c_str()))
        return model.vertexCount == 3 && model.triangleCount == 1 ? accepted : inconsistent;
    return model.vertexCount == 0 && model.vertices == nullptr && model.triangleCount == 0 &&
                   model.meshCount == 0 && model.materialCount == 0
               ? refused
               : inconsistent;
}

int configOutcome(const std::string& path)
{
    setDefaults();
    Config& config = Config::instance();
    const bool loaded = config.load(path);
    if (loaded && config.get("res_x") == "1024")
        return accepted;
    return !loaded && config.get("res_x") == "800" && config.get("res_y") == "600" &&
                   config.get("winmode") == "Window"
               ? refused
               : inconsistent;
}

struct Reader
{
    const char* name;
    std::string valid;     // a small file the reader accepts
    std::size_t maxBytes;  // the largest file of its kind
    std::function<int(const std::string&)> outcome;
    bool readsToTheEnd;    // every byte of the file, or only what it parses
};

std::vector<Reader> readers()
{
    return {
        {"texture", solidBitmap(4, 4, 1, 2, 3), maxBitmapFileBytes, textureOutcome, true},
        {"shader", "void main() { gl_FragColor = vec4(1.0); }\n", maxShaderFileBytes,
         shaderOutcome, true},
        {"model", milkshapeBytes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}),
         GE::MilkshapeModel::maxFileBytes, modelOutcome, false},
        {"config", "res_x=1024\r\n", Config::maxFileBytes, configOutcome, true},
    };
}

// The valid file, grown with zero bytes (a hole, so no disk is spent) to
// length: a NUL ends the configuration and shader text, and the binary
// formats never read past their last record.
void writeGrown(const std::string& path, const Reader& reader, std::size_t length)
{
    writeFile(path, reader.valid);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(length)), 0);
}

struct FileKind
{
    const char* name;
    std::function<void(const std::string& path, const Reader&)> make;
    Outcome expected;
};

std::vector<FileKind> fileKinds()
{
    const auto link = [](const char* target) {
        return [target](const std::string& path, const Reader&) {
            ASSERT_EQ(symlink(target, path.c_str()), 0);
        };
    };
    return {
        {"valid", [](const std::string& path, const Reader& r) { writeFile(path, r.valid); },
         accepted},
        {"as large as allowed",
         [](const std::string& path, const Reader& r) { writeGrown(path, r, r.maxBytes); },
         accepted},
        {"one byte too large",
         [](const std::string& path, const Reader& r) { writeGrown(path, r, r.maxBytes + 1); },
         refused},
        {"empty", [](const std::string& path, const Reader&) { writeFile(path, ""); }, refused},
        {"directory",
         [](const std::string& path, const Reader&) { std::filesystem::create_directory(path); },
         refused},
        {"FIFO with no writer",
         [](const std::string& path, const Reader&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         refused},
        {"endless zeros", link("/dev/zero"), refused},
        {"endless random bytes", link("/dev/urandom"), refused},
        {"dangling symlink", link("nowhere/at/all"), refused},
    };
}

struct ReaderAndKind
{
    Reader reader;
    FileKind kind;
};

std::vector<ReaderAndKind> readersAndKinds()
{
    // A texture file as large as allowed holds 805 MB, too slow to read in
    // a test; the file one byte over it still shows its bound is there. The
    // model reader reads only the sections it parses, whatever the size.
    const std::size_t slowToRead = std::size_t(64) << 20;
    std::vector<ReaderAndKind> all;
    for (const Reader& reader : readers())
        for (const FileKind& kind : fileKinds())
            if (!(kind.expected == accepted && reader.readsToTheEnd && reader.maxBytes > slowToRead))
                all.push_back({reader, kind});
    return all;
}

void PrintTo(const ReaderAndKind& c, std::ostream* out)
{
    *out << c.reader.name << ", " << c.kind.name;
}

class FileKinds : public ::testing::TestWithParam<ReaderAndKind>
{
};

// Each read runs in a child with an alarm, so a read that blocks or never
// ends fails the case instead of stalling the suite.
TEST_P(FileKinds, GiveTheReadersOutcome)
{
    const Reader& reader = GetParam().reader;
    const FileKind& kind = GetParam().kind;
    TempDir dir;
    const std::string path = dir.file("file");
    kind.make(path, reader);
    const int status = inChild([&reader, &path]() {
        alarm(10);
        return reader.outcome(path);
    });
    EXPECT_EQ(status, kind.expected) << "0 accepted, 1 refused, 2 inconsistent, -1 killed";
}

INSTANTIATE_TEST_SUITE_P(Table, FileKinds, ::testing::ValuesIn(readersAndKinds()),
                         [](const ::testing::TestParamInfo<ReaderAndKind>& param) {
                             return testName(param.param.reader.name) + "_" +
                                    testName(param.param.kind.name);
                         });
} // namespace
