// The asset generator run for real into temporary folders (once with one
// thread, once with two), its files read back through the project's own
// BMP and MilkShape readers, and the build's run folder compared with it.
#include "gengine/render/Bitmap.h"
#include "GlContext.h"
#include "gengine/geometry/MilkshapeModel.h"
#include "gengine/objects/SceneTable.h"
#include "SphereMap.h"
#include "TestFiles.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct TextureSize
{
    // The name carries neither folder nor ending: the size test builds "textures/" + name + ".bmp"
    // from it, so "sun" stands for textures/sun.bmp.
    const char* name;
    int width;
    int height;
};

// Every texture the scene loads, with the size it is meant to have.
const TextureSize textures[] = {
    {"stars", 4096, 2048},         {"sun", 1024, 512},           {"sun_spots", 512, 256},
    {"normal_noise", 256, 256},    {"noise", 256, 256},          {"perlin_noise", 256, 256},
    {"mercury", 512, 256},         {"venus", 1024, 512},         {"venus_lava", 512, 256},
    {"moon", 1024, 512},           {"earth", 2048, 1024},        {"earth_night", 2048, 1024},
    {"earth_clouds", 1024, 512},   {"earth_spec", 1024, 512},    {"mars", 1024, 512},
    {"io", 512, 256},              {"europa", 512, 256},         {"ganymede", 1024, 512},
    {"callisto", 1024, 512},        {"jupiter", 1024, 512},       {"jupiter_blur_mask", 512, 256},
    {"jupiter_spec", 512, 256},    {"saturn", 1024, 512},        {"saturn_blur_mask", 512, 256},
    {"saturn_spec", 512, 256},     {"saturn_rings", 1024, 16},   {"saturn_rings_alpha", 1024, 16},
    {"uranus", 512, 256},          {"uranus_rings", 1024, 16},   {"uranus_rings_alpha", 1024, 16},
    {"neptune", 512, 256},         {"pluto", 512, 256},          {"ship", 512, 512},
    {"ship_glow", 512, 512},       {"ship_spec", 512, 512},
};


// A power of two has a single bit set, which v - 1 clears: 512 & 511 is 0, while 768 & 767 leaves
// 512. Zero would pass the bit test, so v > 0 is asked first.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Gives the regular files below root as sorted paths relative to it. Folders are not listed, so an
// empty one goes unnoticed by the tests that compare listings. A root that does not exist makes
// the iterator throw, which fails the calling test.
std::vector<std::string> filesUnder(const std::string& root)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            names.push_back(fs::relative(entry.path(), root).string());
    // A directory iterator promises no order; without the sort, two folders with the same files
    // could give lists that compare unequal.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the generator with the output folder and the repository's shader folder as its arguments.
// The thread count goes in through the environment, so the command line is the same for both
// thread counts when the folder is.
ProcessResult generate(const std::string& folder, int threads)
{
    return runProcess({VELMORA_ASSETGEN, folder, std::string(VELMORA_SOURCE_DIR) + "/shaders"}, folder,
                      {"VELMORA_ASSETGEN_THREADS=" + std::to_string(threads)}, 120000);
}

// A model read from a file through the project's parser.
struct LoadedModel
{
    GE::MilkshapeModel model;
    // Stays false until parseModel has run, so a test that asserts it also catches a model that
    // was not read at all.
    bool parsed = false;
};

// Fills the caller's model in place, so the model itself need not be copied or moved. A failed
// parse is reported through out.parsed alone; callers assert it before they touch the counts and
// arrays.
void parseModel(const std::string& path, LoadedModel& out)
{
    const std::string bytes = readFile(path);
    out.parsed = out.model.parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Coordinates in double: the file's floats are widened before they are subtracted and multiplied,
// so rounding in the test adds little to the tolerances below.
struct V3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Right-handed: x cross y gives z. The winding test and the ship's volume both take their sign
// from this order of operands, so swapping a and b would turn inside and outside round.
V3 crossV(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dotV(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Follows the triangle's index into the model's shared vertex array. k runs from 0 to 2 in winding
// order, and neither index is checked against a range here.
V3 corner(const GE::MilkshapeModel& m, const GE::Triangle& t, int k)
{
    const float* p = m.vertices[t.vertexIndices[k]].position;
    return {p[0], p[1], p[2]};
}

// The face normal the winding gives (counter-clockwise front).
V3 windingNormal(const GE::MilkshapeModel& m, const GE::Triangle& t)
{
    // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), pointing at a viewer who sees them run
    // counter-clockwise. The length is twice the triangle's area and is not scaled away; a
    // triangle with no area gives the zero vector, which fails the strict comparisons in the
    // callers.
    return crossV(sub(corner(m, t, 1), corner(m, t, 0)), sub(corner(m, t, 2), corner(m, t, 0)));
}

// Adds the three corner normals without dividing or normalising. The sum points the way their mean
// does, with a length of up to 3 for unit normals, so callers use its sign or divide by its
// length.
V3 storedNormal(const GE::Triangle& t)
{
    V3 sum{0, 0, 0};
    for (int k = 0; k < 3; ++k)
        sum = {sum.x + t.normals[k][0], sum.y + t.normals[k][1], sum.z + t.normals[k][2]};
    return sum;
}

// Googletest makes a new fixture object for each test, so what the tests share has to be static:
// two output folders and the results of the two runs that filled them. The tests read these
// folders and do not write to them, which keeps their order free.
class AssetGen : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The folders must exist before generate() is
    // given their paths, and the two runs differ in thread count and output folder, nothing else.
    static void SetUpTestSuite()
    {
        first = new TempDir;
        second = new TempDir;
        firstRun = generate(first->path(), 1);
        secondRun = generate(second->path(), 2);
    }
    // Deletes the folders after the suite's last test. The pointers are cleared so that a second
    // pass through the suite in one process starts from a known state.
    static void TearDownTestSuite()
    {
        delete first;
        delete second;
        first = nullptr;
        second = nullptr;
    }
    // Runs before each test body. A fatal failure here makes googletest skip the body, so a failed
    // generator run shows its own error text rather than a string of missing files.
    void SetUp() override
    {
        ASSERT_EQ(firstRun.exitCode, 0) << firstRun.err;
        ASSERT_EQ(secondRun.exitCode, 0) << secondRun.err;
    }

    // Held by pointer so the folders are made and removed at the suite's start and end, not during
    // static initialisation and program exit.
    static TempDir* first;
    static TempDir* second;
    static ProcessResult firstRun;
    static ProcessResult secondRun;
};
TempDir* AssetGen::first = nullptr;
TempDir* AssetGen::second = nullptr;
ProcessResult AssetGen::firstRun;
ProcessResult AssetGen::secondRun;

TEST_F(AssetGen, EveryTextureLoadsWithItsSizeAsAnUnpaddedBottomUpRgbImage)
{
    for (const TextureSize& expected : textures)
    {
        SCOPED_TRACE(expected.name);
        const std::string path = first->file(std::string("textures/") + expected.name + ".bmp");
        // The loader hands the header back through this pointer. The header is read after the
        // pixel pointer has been asserted, since a failed load leaves nothing to look at.
        BitmapInfo* info = nullptr;
        unsigned char* pixels = loadBitmap(path.c_str(), &info);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(info->width, expected.width);
        EXPECT_EQ(info->height, expected.height);
        EXPECT_EQ(info->bitsPerPixel, 24);
        EXPECT_EQ(info->compression, 0u);
        EXPECT_TRUE(powerOfTwo(info->width) && powerOfTwo(info->height));
        // BMP rows are filled up to a multiple of four bytes. With 3 bytes a texel, a width
        // divisible by 4 needs no filling: 256 texels take 768 bytes, which is 4 * 192. The code
        // in this file that indexes pixels as 3 * (y * width + x) depends on it.
        EXPECT_EQ(info->width % 4, 0);
        // Header, 40-byte info block, then exactly the rows: no padding, no extra.
        EXPECT_EQ(fs::file_size(path), 54u + 3u * static_cast<unsigned>(expected.width * expected.height));
        // A texture of one flat colour means its generator drew nothing.
        const std::size_t count = static_cast<std::size_t>(expected.width * expected.height);
        // Compares the texels with the first one and stops at the first that differs, so a normal
        // map costs a few steps and a flat one is walked to the end.
        bool varies = false;
        for (std::size_t i = 1; i < count && !varies; ++i)
            varies = std::memcmp(pixels, pixels + 3 * i, 3) != 0;
        EXPECT_TRUE(varies);
        freeBitmap(pixels, info);
    }
}

// Mean absolute difference between column a and column b (or rows).
double lineDifference(const unsigned char* pixels, int width, int height, int a, int b, bool columns)
{
    double sum = 0.0;
    const int length = columns ? height : width;
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 3; ++c)
        {
            // In both forms the index is 3 * (y * width + x) + channel; the flag decides whether
            // the loop counter stands for y or for x.
            const std::size_t first = columns ? 3u * (static_cast<std::size_t>(i) * width + a) + c
                                              : 3u * (static_cast<std::size_t>(a) * width + i) + c;
            const std::size_t second = columns ? 3u * (static_cast<std::size_t>(i) * width + b) + c
                                               : 3u * (static_cast<std::size_t>(b) * width + i) + c;
            sum += std::abs(static_cast<int>(pixels[first]) - static_cast<int>(pixels[second]));
        }
    return sum / (3.0 * length);
}

// How much the image jumps where it wraps, against how much neighbouring
// lines differ anywhere else: a seam shows as a far larger jump.
void expectNoSeam(const unsigned char* pixels, int width, int height, bool columns)
{
    // There must be at least two lines, because the sum below is divided by the number of adjacent
    // pairs, lines - 1.
    const int lines = columns ? width : height;
    double neighbours = 0.0;
    // Runs over the pairs inside the image and leaves out the pair that wraps, last to first,
    // which is the one being judged.
    for (int i = 0; i + 1 < lines; ++i)
        neighbours += lineDifference(pixels, width, height, i, i + 1, columns);
    neighbours /= lines - 1;
    // With neighbours differing by 2 levels on average, the wrap may jump by up to 7. The added 1
    // leaves room for a nearly flat image, where three times almost nothing would fail on rounding
    // alone.
    EXPECT_LE(lineDifference(pixels, width, height, lines - 1, 0, columns), 3.0 * neighbours + 1.0)
        << (columns ? "seam where s wraps" : "seam where t wraps");
}

TEST_F(AssetGen, SphereMapsWrapInLongitudeAndShaderNoiseTilesBothWays)
{
    // These three repeat over a surface in both directions and so get a second check below. They
    // are kept out of the sphere list because the scene's bodies may use them as well.
    const std::set<std::string> tiles = {"noise", "perlin_noise", "normal_noise"};
    // Every map of a sphere body that is not one of the tiles.
    std::vector<std::string> sphereMaps;
    // Rings and the ship are left out because their maps do not go round a sphere. The list comes
    // from the scene table, so a body added there is tested without a change here. A map named by
    // two bodies is simply checked twice.
    for (const GE::SceneBody& body : GE::SceneTable::bodies())
        if (body.kind != GE::BodyKind::Rings && body.kind != GE::BodyKind::Ship)
            for (const GE::TextureUse& use : body.textures)
                if (tiles.count(use.file) == 0)
                    sphereMaps.push_back(use.file);
    for (const std::string& name : sphereMaps)
    {
        SCOPED_TRACE(name);
        BitmapInfo* info = nullptr;
        unsigned char* pixels = loadBitmap(first->file("textures/" + name + ".bmp").c_str(), &info);
        ASSERT_NE(pixels, nullptr);
        // Columns alone are compared: the left and right edges meet on the sphere, but the top and
        // bottom rows are opposite poles and may differ freely.
        expectNoSeam(pixels, info->width, info->height, true);
        freeBitmap(pixels, info);
    }
    for (const std::string& name : tiles)
    {
        SCOPED_TRACE(name);
        BitmapInfo* info = nullptr;
        unsigned char* pixels = loadBitmap(first->file("textures/" + name + ".bmp").c_str(), &info);
        ASSERT_NE(pixels, nullptr);
        expectNoSeam(pixels, info->width, info->height, true);
        // A tile also repeats from top to bottom, so its last row has to run on into its first.
        expectNoSeam(pixels, info->width, info->height, false);
        freeBitmap(pixels, info);
    }
}

TEST_F(AssetGen, WritesNothingButTheSceneFiles)
{
    // Built from the scene table rather than from the list of sizes above, so the generator is
    // held to what the scene asks for. A set absorbs names that more than one body shares.
    std::set<std::string> expected;
    for (const std::string& texture : GE::SceneTable::textureFiles())
        expected.insert("textures/" + texture + ".bmp");
    for (const std::string& model : GE::SceneTable::modelFiles())
        expected.insert("models/" + model + ".ms3d");
    // A program stands for two files, its vertex and its fragment shader, which share a name and
    // differ in the ending.
    for (const std::string& program : GE::SceneTable::programFiles())
        for (const char* ending : {".vert", ".frag"})
            expected.insert("shaders/" + program + ending);
    const std::vector<std::string> written = filesUnder(first->path());
    // Comparing whole sets reports both directions at once: a file the scene needs but did not
    // get, and a file written that the scene does not ask for.
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expected);
}

TEST_F(AssetGen, SameBytesOnEveryRunWhateverTheThreadCount)
{
    const std::vector<std::string> names = filesUnder(first->path());
    // The lists must agree before contents are compared; after that, a name from the first folder
    // is known to exist in the second.
    ASSERT_EQ(names, filesUnder(second->path()));
    // The bytes are compared inside EXPECT_TRUE, so a difference prints the file's name and not
    // megabytes of binary data.
    for (const std::string& name : names)
        EXPECT_TRUE(readFile(first->file(name)) == readFile(second->file(name))) << name << " differs";
}

// The programs made from shared sources are ShaderSourcesTest's; a file
// the repository holds whole arrives unchanged.
TEST_F(AssetGen, ShadersWrittenOutWholeAreCopiesOfTheRepositorySources)
{
    // Counts the files really compared. If no generated shader had a counterpart in the
    // repository, the loop would skip them all and the test would pass without having looked at
    // anything.
    int copies = 0;
    for (const std::string& name : filesUnder(first->file("shaders")))
    {
        const std::string source = std::string(VELMORA_SOURCE_DIR) + "/shaders/" + name;
        // A generated shader with no file of its own name in the repository is not a copy, so
        // there is nothing here to compare it with.
        if (!fs::exists(source))
            continue;
        EXPECT_EQ(readFile(first->file("shaders/" + name)), readFile(source)) << name;
        ++copies;
    }
    EXPECT_GT(copies, 0);
}

TEST_F(AssetGen, TheBuildsRunFolderHoldsTheCurrentOutput)
{
    const std::string run = std::string(VELMORA_BINARY_DIR) + "/run";
    // Walks the fresh output and looks each file up in the run folder. The comparison goes one
    // way: further files in the run folder are not reported.
    for (const std::string& name : filesUnder(first->path()))
    {
        // Fatal, so the first missing file ends the test before the comparison tries to read it.
        ASSERT_TRUE(fs::exists(run + "/" + name)) << name;
        EXPECT_TRUE(readFile(run + "/" + name) == readFile(first->file(name))) << name << " is stale";
    }
}

TEST_F(AssetGen, ModelsParseAndEveryTriangleIsWoundTowardsItsNormals)
{
    for (const std::string& name : GE::SceneTable::modelFiles())
    {
        SCOPED_TRACE(name);
        LoadedModel loaded;
        parseModel(first->file("models/" + name + ".ms3d"), loaded);
        ASSERT_TRUE(loaded.parsed);
        const GE::MilkshapeModel& m = loaded.model;
        ASSERT_GT(m.triangleCount, 0);
        ASSERT_GT(m.meshCount, 0);
        // Adds up the triangle counts of the meshes. A total below the model's count means
        // triangles that belong to no mesh; a total above it means some are listed more than once.
        int grouped = 0;
        for (int g = 0; g < m.meshCount; ++g)
            grouped += m.meshes[g].triangleCount;
        EXPECT_EQ(grouped, m.triangleCount) << "every triangle is drawn, once";
        for (int i = 0; i < m.triangleCount; ++i)
        {
            const GE::Triangle& t = m.triangles[i];
            // A positive dot product means the two directions are less than 90 degrees apart.
            // Lighting uses the stored normals and face culling uses the winding, so a triangle
            // where they disagree would be lit on one side and drawn on the other. A triangle
            // without area gives 0 and fails.
            EXPECT_GT(dotV(windingNormal(m, t), storedNormal(t)), 0.0) << "triangle " << i;
            for (int k = 0; k < 3; ++k)
            {
                // The corner normals are measured one by one, because the sum tested above can
                // point the right way even when a single normal has the wrong length.
                const double n = std::sqrt(t.normals[k][0] * t.normals[k][0] + t.normals[k][1] * t.normals[k][1] +
                                           t.normals[k][2] * t.normals[k][2]);
                EXPECT_NEAR(n, 1.0, 1e-3) << "triangle " << i;
                EXPECT_TRUE(t.s[k] >= 0.0f && t.s[k] <= 1.0f && t.t[k] >= 0.0f && t.t[k] <= 1.0f)
                    << "triangle " << i;
            }
            // Stops at the first bad triangle. A mistake in a builder tends to spoil whole
            // surfaces, and thousands of equal messages would bury the first.
            if (HasFailure())
                return;
        }
        for (int i = 0; i < m.materialCount; ++i)
        {
            // A material without a texture may hold a null pointer, from which a std::string must
            // not be built; it is turned into empty text and skipped below.
            const std::string texture = m.materials[i].textureFile == nullptr ? "" : m.materials[i].textureFile;
            if (!texture.empty())
            {
                // The path stored in the model is taken relative to the output folder, so it has
                // to include the texture's own folder.
                EXPECT_TRUE(fs::exists(first->file(texture))) << texture;
            }
        }
    }
}

// One ring model by its file name, with the radii of its inner and outer edge in model units. The
// s coordinate is expected to run from 0 at the inner radius to 1 at the outer.
struct RingCase
{
    const char* name;
    double inner;
    double outer;
};

TEST_F(AssetGen, RingsAreAFlatAnnulusSeenFromAboveAndBelowWithRadialS)
{
    const RingCase cases[] = {{"saturn_rings", 14.0, 28.0}, {"uranus_rings", 7.0, 10.5}};
    const double twoPi = 6.283185307179586;
    for (const RingCase& ring : cases)
    {
        SCOPED_TRACE(ring.name);
        LoadedModel loaded;
        parseModel(first->file(std::string("models/") + ring.name + ".ms3d"), loaded);
        ASSERT_TRUE(loaded.parsed);
        const GE::MilkshapeModel& m = loaded.model;
        // Starts above and below the radii expected, so the first vertex replaces both values.
        double least = 1e9;
        double most = 0.0;
        for (int i = 0; i < m.vertexCount; ++i)
        {
            const float* p = m.vertices[i].position;
            // Exactly zero rather than nearly: the annulus lies in the plane y = 0, and a float
            // holds zero without rounding.
            EXPECT_EQ(p[1], 0.0f);
            const double r = std::hypot(p[0], p[2]);
            least = std::min(least, r);
            most = std::max(most, r);
        }
        EXPECT_NEAR(least, ring.inner, 1e-4);
        EXPECT_NEAR(most, ring.outer, 1e-4);

        // Counts faces by the side they are wound to. The rings have to be visible from both sides
        // with culling on, so one set of triangles faces up and an equal number faces down.
        int up = 0;
        int down = 0;
        for (int i = 0; i < m.triangleCount; ++i)
        {
            const GE::Triangle& t = m.triangles[i];
            const V3 facing = windingNormal(m, t);
            (facing.y > 0 ? up : down) += 1;
            // The stored normal must be straight up or straight down, and the next check demands
            // the same sign as the winding. The product is used because its sign covers both cases
            // at once.
            EXPECT_NEAR(std::fabs(t.normals[0][1]), 1.0, 1e-6);
            EXPECT_GT(facing.y * t.normals[0][1], 0.0);
            for (int k = 0; k < 3; ++k)
            {
                const V3 p = corner(m, t, k);
                const double r = std::hypot(p.x, p.z);
                // For Saturn a corner at radius 21 should have s = (21 - 14) / (28 - 14) = 0.5.
                EXPECT_NEAR(t.s[k], (r - ring.inner) / (ring.outer - ring.inner), 1e-4);
                // Drawn t (already flipped back by the loader) is the angle / 2 pi;
                // the last segment ends at 1 rather than wrapping to 0.
                double angle = std::atan2(p.z, p.x);
                // atan2 answers from -pi to pi, while t counts one full turn from 0. Adding a turn
                // to negative angles brings both to the same range: a corner on the -z axis goes
                // from -pi/2 to 3 pi/2, which matches t = 0.75.
                if (angle < 0)
                    angle += twoPi;
                const double drawnT = t.t[k];
                // The corner that closes the circle has t = 1 and lies where t = 0 does, at angle
                // 0. Without this step a value just beside 1 could be compared as nearly 2 pi
                // against 0 and fail, though the place is the same.
                const double wrapped = std::fabs(drawnT - 1.0) < 1e-5 ? 0.0 : drawnT;
                EXPECT_NEAR(std::fmod(wrapped * twoPi, twoPi), angle, 1e-3);
            }
            if (HasFailure())
                return;
        }
        EXPECT_EQ(up, down);
        // A segment of the annulus is a quad of two triangles on each side, so 256 upward
        // triangles stand for 128 segments round the circle.
        EXPECT_GE(up, 2 * 128) << "too few segments for a round edge";
    }
}

// Uranus's rings are narrow dark lines with clear space between them: the
// opacity profile has the nine rings as separate peaks, is clear over most
// of the span they cover (no sheet of dust), and the colour where a ring is
// dense is a dark grey.
TEST_F(AssetGen, UranusRingsAreSeparateDarkLines)
{
    BitmapInfo* alphaInfo = nullptr;
    BitmapInfo* colourInfo = nullptr;
    unsigned char* alpha = loadBitmap(first->file("textures/uranus_rings_alpha.bmp").c_str(), &alphaInfo);
    unsigned char* colour = loadBitmap(first->file("textures/uranus_rings.bmp").c_str(), &colourInfo);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(colour, nullptr);
    // The scan reads the bottom row of both images with one index, so it relies on the colour map
    // being as wide as the alpha map; the size table gives 1024 for both.
    const int width = alphaInfo->width;
    int peaks = 0;
    // Together with the two thresholds below this counts peaks with a gap between them: a ring
    // begins above 76 and ends when the opacity falls below 5. The values 0, 90, 60, 100, 2 are
    // one ring, since the dip to 60 does not reach the lower limit.
    bool inRing = false;
    int firstPeak = -1;
    int lastPeak = -1;
    double denseColour = 0.0;
    int dense = 0;
    for (int x = 0; x < width; ++x)
    {
        const int a = alpha[3 * x];
        if (!inRing && a > 76)
        {
            ++peaks;
            inRing = true;
            // Set at the first peak and kept from then on; -1 marks that none has been met.
            firstPeak = firstPeak < 0 ? x : firstPeak;
        }
        if (inRing && a < 5)
            inRing = false;
        // Moves on with each opaque column, so after the loop it holds the last one, where the
        // measured span ends.
        if (a > 76)
            lastPeak = x;
        if (a > 128)
        {
            // Takes the strongest of the three channels, so a ring that is bright in one colour
            // cannot pass as dark through a low average.
            denseColour += std::max({colour[3 * x], colour[3 * x + 1], colour[3 * x + 2]});
            ++dense;
        }
    }
    // Counts clear columns between the first and last ring only; the empty margins outside would
    // otherwise raise the share. A span of 900 columns needs more than 720 clear ones.
    int clear = 0;
    for (int x = firstPeak; x <= lastPeak; ++x)
        clear += alpha[3 * x] < 5 ? 1 : 0;
    EXPECT_EQ(peaks, 9) << "separate rings";
    EXPECT_GT(clear, 0.8 * (lastPeak - firstPeak + 1)) << "clear space between them";
    // Guards the division in the next line, where no dense column would give 0 / 0.
    ASSERT_GT(dense, 0);
    EXPECT_LT(denseColour / dense, 0.3 * 255) << "dark where dense";
    freeBitmap(alpha, alphaInfo);
    freeBitmap(colour, colourInfo);
}

// Earth's clouds have fine structure, not soft blobs: from one texel to
// the next the cover changes by a large share of its mean, and more
// across the parallels than along them, as streaks drawn out by the
// winds do. Polar rows, where texels crowd, are left out.
TEST_F(AssetGen, EarthsCloudsAreFineAndStreakedAlongTheParallels)
{
    BitmapInfo* info = nullptr;
    unsigned char* pixels = loadBitmap(first->file("textures/earth_clouds.bmp").c_str(), &info);
    ASSERT_NE(pixels, nullptr);
    const int width = info->width;
    const int height = info->height;
    // Reads the red channel. The column wraps, so the step from the last texel of a row goes to
    // the first. The row does not need to, because the loop below stops well short of the top.
    const auto cover = [&](int x, int y) {
        return static_cast<double>(pixels[3u * (static_cast<std::size_t>(y) * width + x % width)]);
    };
    double mean = 0.0;
    double along = 0.0;
    double across = 0.0;
    int texels = 0;
    // Leaves out a sixth of the rows at either end, which is 30 degrees of latitude, so the rows
    // from 60 south to 60 north are measured. In a map 512 high these are rows 85 to 425.
    for (int y = height / 6; y < 5 * height / 6; ++y)
        for (int x = 0; x < width; ++x)
        {
            mean += cover(x, y);
            along += std::fabs(cover(x + 1, y) - cover(x, y));
            across += std::fabs(cover(x, y + 1) - cover(x, y));
            ++texels;
        }
    mean /= texels;
    along /= texels;
    across /= texels;
    // Dividing by the mean makes the measure independent of how cloudy the map is: with a mean
    // cover of 80, the two steps together must come to more than 40 levels.
    EXPECT_GT((along + across) / mean, 0.5) << "fine structure: " << along << " and " << across
                                            << " a texel against a mean cover of " << mean;
    // A streak along a parallel changes slowly from column to column and quickly from row to row,
    // hence the larger step across.
    EXPECT_GT(across, 1.1 * along) << "streaked along the parallels";
    freeBitmap(pixels, info);
}

// Two maps carry data for a shader in their green channel. Earth's cloud
// map holds, beside the cover (red), the cover a little east and north
// (2.56 and 0.77 texels) that shades the ground; Saturn's sheen map holds
// the rings' opacity, read by distance from the centre: 1.2 planet radii at
// s = 0 to 2.4 at s = 1, the same in every row and clear at both ends. It
// must be the profile the ring alpha map was made from (rings 14 to 28
// units, planet radius 11.938).
TEST_F(AssetGen, GreenChannelsHoldTheDataTheirShadersReadThere)
{
    // A plain pair of pointers with no destructor: copies share the same pixels, and the test
    // frees each image once when it is done with it.
    struct Loaded
    {
        BitmapInfo* info = nullptr;
        unsigned char* pixels = nullptr;
        int width() const { return info->width; }
        int height() const { return info->height; }
        double channel(int x, int y, int c) const
        {
            // The remainder of a negative number is negative in C++, so the width is added and the
            // remainder taken again: column -1 of 1024 becomes 1023.
            x = ((x % width()) + width()) % width();
            y = ((y % height()) + height()) % height();
            return pixels[3u * (static_cast<std::size_t>(y) * width() + x) + c];
        }
        // Bilinear, wrapping, at texel coordinates (texel centres at whole numbers).
        double sample(double x, double y, int c) const
        {
            // floor rather than a plain cast, which would round towards zero: at x = -0.5 the left
            // texel is -1 with weight 0.5, where a cast would give texel 0 and a negative weight.
            const int x0 = static_cast<int>(std::floor(x));
            const int y0 = static_cast<int>(std::floor(y));
            const double fx = x - x0;
            const double fy = y - y0;
            // Blends along the row first, for the two rows that enclose y, then between the rows.
            // At x = 2.56 the lower row gives 0.44 of texel 2 and 0.56 of texel 3.
            const double below = channel(x0, y0, c) * (1 - fx) + channel(x0 + 1, y0, c) * fx;
            const double above = channel(x0, y0 + 1, c) * (1 - fx) + channel(x0 + 1, y0 + 1, c) * fx;
            return below * (1 - fy) + above * fy;
        }
    };
    // The caller takes over the loaded image. A failed load comes back as a null pixel pointer,
    // which is asserted after each use of this helper.
    const auto load = [&](const char* name) {
        Loaded image;
        image.pixels = loadBitmap(first->file(std::string("textures/") + name + ".bmp").c_str(), &image.info);
        return image;
    };

    const Loaded clouds = load("earth_clouds");
    ASSERT_NE(clouds.pixels, nullptr);
    // Two mean errors of the green channel are gathered: against the cover at the offset, and
    // against the cover at the same texel. The second guards the first, since a cloud map too
    // smooth to change over the offset would match either way.
    double shifted = 0.0;
    double unshifted = 0.0;
    for (int y = 0; y < clouds.height(); ++y)
        for (int x = 0; x < clouds.width(); ++x)
        {
            const double green = clouds.channel(x, y, 1);
            // The offsets are fractions of the texture written out for a map of 1024 by 512, the
            // size in the table above. A change of the cloud map's size has to be carried through
            // here too. Samples past an edge wrap.
            shifted += std::fabs(green - clouds.sample(x + 0.0025 * 1024, y + 0.0015 * 512, 0));
            unshifted += std::fabs(green - clouds.channel(x, y, 0));
        }
    const double texels = static_cast<double>(clouds.width()) * clouds.height();
    EXPECT_LT(shifted / texels, 1.0) << "green is the cover at the shadow's offset";
    // Fails if green were just a copy of red: the error without the offset has to be over three
    // times the error with it.
    EXPECT_GT(unshifted / texels, 3.0 * shifted / texels) << "and the offset is not nothing";
    freeBitmap(clouds.pixels, clouds.info);

    const Loaded sheen = load("saturn_spec");
    const Loaded rings = load("saturn_rings_alpha");
    ASSERT_NE(sheen.pixels, nullptr);
    ASSERT_NE(rings.pixels, nullptr);
    double most = 0.0;
    double error = 0.0;
    for (int x = 0; x < sheen.width(); ++x)
    {
        const double green = sheen.channel(x, 0, 1);
        // Fixes that the map depends on s alone, which is what allows row 0 to stand for the
        // column in the rest of the loop.
        for (int y = 1; y < sheen.height(); ++y)
            ASSERT_EQ(sheen.channel(x, y, 1), green) << "column " << x << " row " << y;
        // Half a texel is added because a texel's value belongs to its centre. Column 255 of 512
        // lies at 1.2 + 1.2 * 255.5 / 512 = 1.7988 planet radii.
        const double radii = 1.2 + 1.2 * (x + 0.5) / sheen.width();
        // Goes from planet radii to model units and then to the ring's own 0 to 1: 1.7988 * 11.938
        // = 21.474 units, and (21.474 - 14) / 14 = 0.534.
        const double ringS = (radii * 11.938 - 14.0) / 14.0;
        // Places off the annulus have no ring and count as clear. Inside it, subtracting 0.5 turns
        // the texture coordinate into sample()'s numbering with centres at whole numbers: 0.534 of
        // 1024 texels is about column 546.2.
        const double alpha = ringS < 0.0 || ringS > 1.0 ? 0.0 : rings.sample(ringS * rings.width() - 0.5, 0, 0);
        error += std::fabs(green - alpha);
        most = std::max(most, green);
    }
    // The end columns must be fully clear because texture lookups past the edge can reuse them.
    // Column 0 lies slightly inside the ring's inner edge, at ringS of about 0.024, so it is zero
    // through the profile and not through the range test above.
    EXPECT_EQ(sheen.channel(0, 0, 1), 0.0);
    EXPECT_EQ(sheen.channel(sheen.width() - 1, 0, 1), 0.0);
    EXPECT_GT(most, 200.0) << "the B ring is nearly opaque";
    EXPECT_LT(error / sheen.width(), 3.0) << "the shadow follows the ring alpha map";
    freeBitmap(sheen.pixels, sheen.info);
    freeBitmap(rings.pixels, rings.info);
}

// Earth's night lights read against its day map, its glint map (the open
// sea) and the rivers the day map draws, as the real Earth's lights read
// against where people live. Each figure sits in a band; the reasons are
// in the table.
struct NightFigures
{
    int seaTexelsLit = 0;
    double litShareOfLand = 0.0;
    double coastOverInland = 0.0;
    double riverOverInland = 0.0;
    double brightestTenthOfClusters = 0.0;
    int clusters = 0;
    int riverTexels = 0;
};

NightFigures nightFigures(const std::string& folder)
{
    BitmapInfo* nightInfo = nullptr;
    BitmapInfo* dayInfo = nullptr;
    BitmapInfo* specInfo = nullptr;
    unsigned char* night = loadBitmap((folder + "/textures/earth_night.bmp").c_str(), &nightInfo);
    unsigned char* day = loadBitmap((folder + "/textures/earth.bmp").c_str(), &dayInfo);
    unsigned char* spec = loadBitmap((folder + "/textures/earth_spec.bmp").c_str(), &specInfo);
    NightFigures figures;
    // Googletest's fatal assertions need a function that returns void, so a failed load is
    // recorded as a failure and zeros are returned. Those then miss their lower bounds in the
    // caller as well.
    if (night == nullptr || day == nullptr || spec == nullptr)
    {
        ADD_FAILURE() << "Earth's maps do not load";
        return figures;
    }
    const int width = nightInfo->width;
    const int height = nightInfo->height;
    const std::size_t texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The strongest channel serves as a texel's light, so a yellowish lamp counts as fully as a
    // white one. It reads the night image directly, which must stay loaded until the clusters have
    // been summed.
    const auto light = [&](std::size_t i) { return std::max(night[3 * i], std::max(night[3 * i + 1], night[3 * i + 2])); };
    // The glint map may be smaller than the night map; its texel over a
    // night texel is the one covering the same place.
    EXPECT_EQ(dayInfo->width, width);
    EXPECT_EQ(width % specInfo->width, 0);
    // With a night map 2048 wide and a glint map 1024 wide this is 2, and night texel (5, 3) reads
    // glint texel (2, 1). The same step is used in both directions, so the two maps need the same
    // proportions.
    const int specShrink = width / std::max(1, specInfo->width);
    std::vector<unsigned char> specAt(texels);
    for (std::size_t i = 0; i < texels; ++i)
    {
        const std::size_t x = i % static_cast<std::size_t>(width) / static_cast<std::size_t>(specShrink);
        const std::size_t y = i / static_cast<std::size_t>(width) / static_cast<std::size_t>(specShrink);
        specAt[i] = spec[3 * (y * static_cast<std::size_t>(specInfo->width) + x)];
    }
    // Land: not open sea in the glint map, and not the white of ice.
    std::vector<char> land(texels);
    std::vector<char> water(texels);
    for (std::size_t i = 0; i < texels; ++i)
    {
        const unsigned char* c = day + 3 * i;
        // Ice is told by its colour, high in all three channels, because the glint map alone
        // cannot tell it from other dry ground.
        const bool ice = c[0] > 200 && c[1] > 200 && c[2] > 200;
        land[i] = specAt[i] < 128 && !ice;
        // A river is land where blue leads: (60, 80, 90) qualifies, since 90 exceeds 60 + 12 and
        // 80. The margin over red keeps neutral greys out.
        const bool river = land[i] && c[2] > c[0] + 12 && c[2] > c[1];
        // Codes the texel for the distance search: 1 is sea, 2 is river, and 0 is dry land or ice,
        // from which no search starts.
        water[i] = !land[i] && !ice ? 1 : (river ? 2 : 0);
        // Demands the glint map's full value, stricter than the 128 that separates land from
        // water. A shore texel that is partly land may carry light from its town without counting
        // as lit sea.
        if (specAt[i] == 255 && light(i) > 0)
            ++figures.seaTexelsLit;
    }
    // Texel steps to the nearest sea (1) and to the nearest river (2),
    // breadth first over the eight neighbours, wrapping round in longitude.
    const auto distanceTo = [&](char kind) {
        std::vector<int> steps(texels, -1);
        std::vector<std::size_t> frontier;
        for (std::size_t i = 0; i < texels; ++i)
            if (water[i] == kind)
            {
                steps[i] = 0;
                frontier.push_back(i);
            }
        // The vector is the queue: head moves forward while new texels are added at the back. It
        // is walked by index because push_back may move the storage and would invalidate an
        // iterator.
        for (std::size_t head = 0; head < frontier.size(); ++head)
        {
            const int x = static_cast<int>(frontier[head] % width);
            const int y = static_cast<int>(frontier[head] / width);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int ny = y + dy;
                    if (ny < 0 || ny >= height)
                        continue;
                    // Adding the width first keeps the sum from going negative at x = 0, dx = -1.
                    // Rows are not wrapped, since the one beyond a pole does not exist.
                    const std::size_t n = static_cast<std::size_t>(ny) * width + (x + dx + width) % width;
                    if (steps[n] < 0)
                    {
                        // The queue holds texels in order of distance, so the first visit is by a
                        // shortest path and the value is not touched again.
                        steps[n] = steps[frontier[head]] + 1;
                        frontier.push_back(n);
                    }
                }
        }
        return steps;
    };
    const std::vector<int> toSea = distanceTo(1);
    const std::vector<int> toRiver = distanceTo(2);
    // Bluish land by the coast is shallow water half covered; a river is
    // bluish land away from it.
    for (std::size_t i = 0; i < texels; ++i)
        figures.riverTexels += water[i] == 2 && toSea[i] > 3 ? 1 : 0;
    // Away from the poles, where texels crowd and nobody lives anyway.
    double landTexels = 0.0;
    // The pairs below hold summed light in [0] and the number of texels in [1], from which the
    // means are formed after the loop.
    double lit = 0.0;
    double coast[2] = {0.0, 0.0};
    double river[2] = {0.0, 0.0};
    double inland[2] = {0.0, 0.0};
    for (int y = height / 6; y < 5 * height / 6; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (!land[i])
                continue;
            ++landTexels;
            lit += light(i) > 25 ? 1.0 : 0.0;
            // The first match decides. A texel 9 steps from the sea and 1 from a river is river;
            // at 9 and 5 it falls in none, because the gaps between the bands keep the groups from
            // blurring; at 30 from the sea with no river reached it is inland.
            double* band = toSea[i] <= 2 ? coast
                           : toRiver[i] >= 0 && toRiver[i] <= 2 && toSea[i] > 6 ? river
                           : toSea[i] > 12 && (toRiver[i] < 0 || toRiver[i] > 12) ? inland
                                                                                  : nullptr;
            if (band != nullptr)
            {
                band[0] += light(i);
                band[1] += 1.0;
            }
        }
    figures.litShareOfLand = lit / landTexels;
    const double inlandMean = inland[0] / std::max(1.0, inland[1]);
    // The lower limits keep the divisions defined: an empty band has light 0 and is divided by 1,
    // and an inland without light counts as 0.01. Means of 12 at the coast and 2 inland give 6.
    figures.coastOverInland = coast[0] / std::max(1.0, coast[1]) / std::max(0.01, inlandMean);
    figures.riverOverInland = river[0] / std::max(1.0, river[1]) / std::max(0.01, inlandMean);

    // Clusters: lit texels that touch, with the light each holds.
    std::vector<char> seen(texels, 0);
    std::vector<double> clusterLight;
    // Flood fill from each lit texel not yet seen, over eight neighbours and across the map's left
    // and right edge. The limit of 25 is the one that counts a land texel as lit above.
    for (std::size_t start = 0; start < texels; ++start)
    {
        if (seen[start] || light(start) <= 25)
            continue;
        double sum = 0.0;
        // An explicit stack instead of recursion, because a large connected region of lights could
        // need a call depth that overruns the program's own stack.
        std::vector<std::size_t> stack{start};
        seen[start] = 1;
        while (!stack.empty())
        {
            const std::size_t i = stack.back();
            stack.pop_back();
            sum += light(i);
            const int x = static_cast<int>(i % width);
            const int y = static_cast<int>(i / width);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int ny = y + dy;
                    if (ny < 0 || ny >= height)
                        continue;
                    const std::size_t n = static_cast<std::size_t>(ny) * width + (x + dx + width) % width;
                    if (!seen[n] && light(n) > 25)
                    {
                        // Marked when pushed, not when taken off. Otherwise a texel with several
                        // lit neighbours could be stacked more than once and its light added
                        // repeatedly.
                        seen[n] = 1;
                        stack.push_back(n);
                    }
                }
        }
        clusterLight.push_back(sum);
    }
    // Brightest first, so the share of the top tenth is a sum over the front of the list.
    std::sort(clusterLight.begin(), clusterLight.end(), std::greater<double>());
    figures.clusters = static_cast<int>(clusterLight.size());
    const double all = std::accumulate(clusterLight.begin(), clusterLight.end(), 0.0);
    // Whole-number division rounds down: 347 clusters give 34, while 7 would give 0 and are raised
    // to 1.
    const std::size_t tenth = std::max<std::size_t>(1, clusterLight.size() / 10);
    figures.brightestTenthOfClusters =
        std::accumulate(clusterLight.begin(), clusterLight.begin() + static_cast<std::ptrdiff_t>(tenth), 0.0) /
        std::max(1.0, all);
    freeBitmap(night, nightInfo);
    freeBitmap(day, dayInfo);
    freeBitmap(spec, specInfo);
    return figures;
}

TEST_F(AssetGen, EarthsNightLightsLieWherePeopleWouldLive)
{
    const NightFigures f = nightFigures(first->path());
    EXPECT_EQ(f.seaTexelsLit, 0) << "no light on the open sea";
    // A figure passes when it lies from low to high, both included. The reason is printed with a
    // failure, so whoever changes the generator sees what the bound stands for.
    struct Band
    {
        const char* figure;
        double value;
        double low;
        double high;
        const char* reason;
    };
    // An upper bound of 1e9 leaves the figure open at the top; the first and the fourth have a
    // real limit on both sides.
    const Band bands[] = {
        {"lit share of land", f.litShareOfLand, 0.02, 0.15,
         "from orbit most land is dark; a glitter over whole continents lights a fifth of it, a map "
         "with hardly any towns under a fiftieth"},
        {"coast against inland", f.coastOverInland, 4.0, 1e9,
         "people crowd the coasts: a texel by the sea is lit several times as brightly as one deep inland"},
        {"rivers against inland", f.riverOverInland, 1.2, 1e9,
         "and the rivers, away from the sea too (the Nile in its desert); the real day map's bluish land "
         "is lakes and marshes as much as rivers, which thins the figure (1.5 on the real Earth)"},
        {"share of light in the brightest tenth of clusters", f.brightestTenthOfClusters, 0.55, 0.95,
         "rank-size: a few metropolitan regions hold most of the light, yet the towns add up to something "
         "(0.61 on the real Earth, whose towns of Europe, India and the eastern United States run together)"},
        {"clusters", static_cast<double>(f.clusters), 300, 1e9, "many small towns, not a few blobs"},
        {"river texels in the day map", static_cast<double>(f.riverTexels), 200, 1e9,
         "the day map draws the rivers inland, where the lights follow them"},
    };
    for (const Band& band : bands)
    {
        EXPECT_GE(band.value, band.low) << band.figure << ": " << band.reason;
        EXPECT_LE(band.value, band.high) << band.figure << ": " << band.reason;
        // Prints the figures on success too, so a drift towards a bound shows in the log before
        // the test fails.
        std::printf("  %s: %.3f\n", band.figure, band.value);
    }
}

// A map read back as the scene's texture unit sees it: rows bottom up
// (row 0 the south pole), red, green, blue.
struct MapPicture
{
    BitmapInfo* info = nullptr;
    unsigned char* pixels = nullptr;
    MapPicture(const std::string& path) { pixels = loadBitmap(path.c_str(), &info); }
    ~MapPicture() { freeBitmap(pixels, info); }
    // Copying is forbidden because two objects would hold the same pixels and both destructors
    // would free them.
    MapPicture(const MapPicture&) = delete;
    MapPicture& operator=(const MapPicture&) = delete;
    int width() const { return info->width; }
    int height() const { return info->height; }
    // Every map is a chart of its body or sky: north up, 180 degrees west
    // at the left edge, east longitude growing to the right.
    int column(double eastLongitude) const
    {
        // On a map 2048 wide, 150 degrees west is (-0.4167 + 0.5) * 2048 = 170.67, column 170.
        // Longitude 180 comes out as 2048 and wraps to column 0, the same meridian as 180 west.
        const int x = static_cast<int>(std::floor((eastLongitude / 360.0 + 0.5) * width()));
        return ((x % width()) + width()) % width();
    }
    int row(double latitude) const
    {
        // Latitude 30 on a map 1024 high gives row 682. The north pole itself comes out as 1024,
        // one past the top row, and is held at 1023.
        return std::clamp(static_cast<int>(std::floor((latitude / 180.0 + 0.5) * height())), 0, height() - 1);
    }
    // Accepts coordinates outside the map, so callers can step freely around a place. Columns go
    // round the globe; rows stop at the pole, where the edge row is repeated.
    const unsigned char* at(int x, int y) const
    {
        x = ((x % width()) + width()) % width();
        y = std::clamp(y, 0, height() - 1);
        return pixels + 3u * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x));
    }
    // The mean colour over a square of texels around a place, of the given
    // half side in degrees of latitude (at least one texel).
    std::array<double, 3> around(double eastLongitude, double latitude, double halfDegrees) const
    {
        // Half a side of 2 degrees on a map 1024 high is 11 texels, a square of 23 by 23; 0.2
        // degrees gives 1 and a square of 3 by 3. The square is equal in texels, so near the poles
        // it covers less ground from east to west.
        const int reach = std::max(1, static_cast<int>(halfDegrees / 180.0 * height()));
        std::array<double, 3> sum{0.0, 0.0, 0.0};
        int count = 0;
        // The count grows with each texel of the square, including those repeated at a pole, so
        // the division below matches what was added.
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx, ++count)
                for (int k = 0; k < 3; ++k)
                    sum[static_cast<std::size_t>(k)] += at(column(eastLongitude) + dx, row(latitude) + dy)[k];
        for (double& v : sum)
            v /= count;
        return sum;
    }
};

// What a place on a map must look like, as a test of its mean colour.
enum class Look
{
    Sea,        // blue over red and green
    NotSea,     // land of any kind
    Ice,        // white
    Sand,       // bright, red over green over blue
    Forest,     // green over blue and red, and dark
    Lit,        // a night map's lights
    Unlit,      // a night map's darkness
    Water,      // a glint map's full water
    Dry,        // and its none
    Dark,       // a grey map's dark regions (maria, basalt), below 40 %
    Bright,     // and its bright ones, above 55 %
    Reddish,    // red well over blue (Jupiter's spot, Pluto's dark belt)
    Belt,       // a gas giant's belt: brown, below half bright
    Pale,       // bright and little coloured (Pluto's heart)
};

// Judges a mean colour with channels from 0 to 255. The limits of opposite looks often leave a
// gap, so a place of middling colour satisfies neither and shows up as a failure.
bool looks(Look look, const std::array<double, 3>& c)
{
    const double r = c[0], g = c[1], b = c[2];
    const double light = (r + g + b) / 3.0;
    switch (look)
    {
    case Look::Sea: return b > r + 25 && b > g + 5;
    // The exact opposite of Sea, so it accepts ice and desert as readily as green land; (20, 50,
    // 90) is sea and fails here.
    case Look::NotSea: return !(b > r + 25 && b > g + 5);
    case Look::Ice: return std::min(r, std::min(g, b)) > 200;
    case Look::Sand: return r > 140 && r > g && g > b && r > b + 50;
    // Green may fall a little below red, down to 0.8 of it, which admits brownish woods; the limit
    // on light keeps out bright grassland.
    case Look::Forest: return g > b && g > 0.8 * r && light < 110;
    // Lit asks for more than 60 in the strongest channel and Unlit for less than 12, so a faint
    // glow is neither a town nor darkness.
    case Look::Lit: return std::max(r, std::max(g, b)) > 60;
    case Look::Unlit: return std::max(r, std::max(g, b)) < 12;
    // The glint map is judged by its red channel alone, where the water stands high and the land
    // low.
    case Look::Water: return r > 200;
    case Look::Dry: return r < 40;
    // Dark ends at 102 and Bright begins above 140.25, which leaves a clear step between the two
    // kinds of ground on a grey map.
    case Look::Dark: return light < 0.4 * 255;
    case Look::Bright: return light > 0.55 * 255;
    case Look::Reddish: return r > b + 40 && r > g + 15;
    case Look::Pale: return light > 0.7 * 255 && r - b < 50;
    case Look::Belt: return light < 0.5 * 255 && r > b + 40;
    }
    // The switch returns for each of the enumerators, so this is reached only with a value that is
    // none of them.
    return false;
}

const char* lookName(Look look)
{
    const char* names[] = {"sea", "not sea", "ice", "sand", "forest", "lit", "unlit", "water", "dry",
                           "dark", "bright", "reddish", "pale", "a belt"};
    return names[static_cast<int>(look)];
}

// Places people know, each on the map that must show it: the published
// coordinates (east longitude, latitude in degrees) and how far round it
// the look is taken (degrees of latitude).
struct MapPlace
{
    const char* map;
    const char* place;
    double eastLongitude;
    double latitude;
    double halfDegrees;
    Look look;
};

// The half side is fitted to the place: 0.2 degrees for cities and a narrow canyon, where a wider
// mean would take in the surroundings, and several degrees for broad regions, where it evens out
// craters and texture.
const MapPlace mapPlaces[] = {
    {"earth", "the Pacific", -150.0, 0.0, 2.0, Look::Sea},
    {"earth", "the Atlantic", -30.0, 30.0, 2.0, Look::Sea},
    {"earth", "the Indian Ocean", 75.0, -20.0, 2.0, Look::Sea},
    {"earth", "the Mediterranean", 18.0, 35.0, 0.5, Look::Sea},
    {"earth", "the Sahara", 10.0, 23.0, 2.0, Look::Sand},
    {"earth", "the Arabian desert", 47.0, 21.0, 1.0, Look::Sand},
    {"earth", "the Amazon", -62.0, -4.0, 2.0, Look::Forest},
    {"earth", "the Congo", 22.0, 0.0, 1.0, Look::Forest},
    {"earth", "Europe", 10.0, 50.0, 1.0, Look::NotSea},
    {"earth", "Greenland", -41.0, 74.0, 2.0, Look::Ice},
    {"earth", "Antarctica", 0.0, -85.0, 2.0, Look::Ice},
    {"earth_spec", "the Pacific", -150.0, 0.0, 2.0, Look::Water},
    {"earth_spec", "the Sahara", 10.0, 23.0, 2.0, Look::Dry},
    {"earth_spec", "Greenland", -41.0, 74.0, 2.0, Look::Dry},
    {"earth_spec", "the Amazon", -62.0, -4.0, 2.0, Look::Dry},
    {"earth_night", "London", -0.13, 51.51, 0.2, Look::Lit},
    {"earth_night", "Paris", 2.35, 48.86, 0.2, Look::Lit},
    {"earth_night", "Cairo", 31.24, 30.04, 0.2, Look::Lit},
    {"earth_night", "Moscow", 37.62, 55.76, 0.2, Look::Lit},
    {"earth_night", "New York", -74.0, 40.71, 0.2, Look::Lit},
    {"earth_night", "Los Angeles", -118.24, 34.05, 0.2, Look::Lit},
    {"earth_night", "Tokyo", 139.69, 35.69, 0.2, Look::Lit},
    {"earth_night", "the Sahara", 10.0, 23.0, 2.0, Look::Unlit},
    {"earth_night", "the Amazon", -62.0, -4.0, 2.0, Look::Unlit},
    {"earth_night", "Greenland", -41.0, 74.0, 2.0, Look::Unlit},
    {"earth_night", "Antarctica", 0.0, -85.0, 2.0, Look::Unlit},
    {"earth_night", "the Pacific", -150.0, 0.0, 2.0, Look::Unlit},
    {"moon", "Mare Imbrium", -15.6, 32.8, 3.0, Look::Dark},
    {"moon", "Mare Serenitatis", 17.5, 28.0, 2.0, Look::Dark},
    {"moon", "Mare Tranquillitatis", 31.4, 8.5, 2.0, Look::Dark},
    {"moon", "Mare Crisium", 59.1, 17.0, 2.0, Look::Dark},
    {"moon", "Oceanus Procellarum", -57.4, 18.4, 3.0, Look::Dark},
    {"moon", "Mare Nubium", -16.6, -21.3, 2.0, Look::Dark},
    {"moon", "Mare Fecunditatis", 51.3, -7.8, 2.0, Look::Dark},
    {"moon", "Mare Nectaris", 35.5, -15.2, 1.0, Look::Dark},
    {"moon", "Mare Frigoris", 1.4, 56.0, 1.0, Look::Dark},
    {"moon", "Mare Humorum", -38.6, -24.4, 1.0, Look::Dark},
    {"moon", "the southern highlands", 10.0, -60.0, 3.0, Look::Bright},
    {"moon", "the far side's highlands", 180.0, 10.0, 3.0, Look::Bright},
    {"moon", "the far side near Korolev", -157.0, -4.0, 3.0, Look::Bright},
    {"moon", "Tycho", -11.36, -43.31, 0.5, Look::Bright},
    {"moon", "Copernicus", -20.08, 9.62, 0.5, Look::Bright},
    {"mars", "Syrtis Major", 69.5, 8.4, 2.0, Look::Dark},
    {"mars", "Acidalia", -25.0, 46.0, 3.0, Look::Dark},
    {"mars", "Mare Erythraeum", -40.0, -25.0, 3.0, Look::Dark},
    {"mars", "Sinus Meridiani", 0.0, -3.0, 1.0, Look::Dark},
    {"mars", "Arabia Terra", 22.0, 23.0, 3.0, Look::Bright},
    {"mars", "Hellas", 70.5, -42.4, 3.0, Look::Bright},
    {"mars", "Tharsis", -112.0, 25.0, 2.0, Look::Bright},
    {"mars", "Valles Marineris", -70.0, -11.5, 0.2, Look::Dark},
    {"mars", "the northern cap", 0.0, 87.0, 2.0, Look::Ice},
    {"mars", "the southern cap", -45.0, -87.0, 1.0, Look::Ice},
    {"jupiter", "the Great Red Spot", -50.0, -22.0, 1.5, Look::Reddish},
    {"jupiter", "the Equatorial Zone", 0.0, 0.0, 2.0, Look::Bright},
    {"jupiter", "the North Equatorial Belt", 90.0, 12.5, 1.5, Look::Belt},
    {"jupiter", "the South Equatorial Belt", 120.0, -13.0, 1.5, Look::Belt},
    {"jupiter", "the South Tropical Zone", 120.0, -23.5, 1.0, Look::Bright},
    {"pluto", "Sputnik Planitia", 178.0, 20.0, 4.0, Look::Pale},
    {"pluto", "Cthulhu Macula", 95.0, -5.0, 4.0, Look::Reddish},
};

TEST_F(AssetGen, MapsShowKnownPlacesWhereTheirCoordinatesPutThem)
{
    for (const MapPlace& p : mapPlaces)
    {
        // Loaded afresh for each place and freed at the end of the turn, so one map is in memory
        // at a time.
        const MapPicture map(first->file(std::string("textures/") + p.map + ".bmp"));
        ASSERT_NE(map.pixels, nullptr) << p.map;
        const std::array<double, 3> c = map.around(p.eastLongitude, p.latitude, p.halfDegrees);
        EXPECT_TRUE(looks(p.look, c)) << p.map << ": " << p.place << " (" << p.eastLongitude << " E, " << p.latitude
                                      << " N) should look " << lookName(p.look) << ", is " << c[0] << ", " << c[1]
                                      << ", " << c[2];
    }
}

// The sky map is a chart of the ecliptic of J2000. The brightest stars
// stand where their catalogue places (J2000 right ascension and
// declination, turned by the mean obliquity 23.4392911 degrees) put them:
// the brightest texel of a wide window round each place is within a
// couple of texels of it, and bright.
TEST_F(AssetGen, BrightStarsStandAtTheirCatalogueCoordinates)
{
    // Right ascension is in hours, 24 to the full circle, and declination in degrees; both are
    // written below as whole units plus minutes / 60 plus seconds / 3600.
    struct Star
    {
        const char* name;
        double rightAscensionHours;
        double declinationDegrees;
    };
    // For southern stars the minus stands before the bracket, so it covers minutes and seconds
    // too; -16 + 42 / 60 would move Sirius more than a degree north.
    const Star stars[] = {
        {"Sirius", 6.0 + 45.0 / 60 + 8.917 / 3600, -(16.0 + 42.0 / 60 + 58.02 / 3600)},
        {"Vega", 18.0 + 36.0 / 60 + 56.336 / 3600, 38.0 + 47.0 / 60 + 1.28 / 3600},
        {"Arcturus", 14.0 + 15.0 / 60 + 39.672 / 3600, 19.0 + 10.0 / 60 + 56.67 / 3600},
        {"Canopus", 6.0 + 23.0 / 60 + 57.110 / 3600, -(52.0 + 41.0 / 60 + 44.38 / 3600)},
    };
    const MapPicture sky(first->file("textures/stars.bmp"));
    ASSERT_NE(sky.pixels, nullptr);
    const double degree = 3.14159265358979 / 180.0;
    const double e = 23.4392911 * degree;
    for (const Star& star : stars)
    {
        // An hour is 15 degrees: Sirius at 6.7525 hours stands at about 101.29 degrees.
        const double a = star.rightAscensionHours * 15.0 * degree;
        const double d = star.declinationDegrees * degree;
        // The star's direction as a unit vector in equatorial axes, with x towards the equinox and
        // z towards the celestial north pole.
        const double x = std::cos(d) * std::cos(a);
        const double y = std::cos(d) * std::sin(a);
        const double z = std::sin(d);
        // Turns the vector about the x axis, which the equator and the ecliptic have in common, by
        // the obliquity. The ecliptic's own pole, (0, -sin e, cos e), comes out at latitude 90,
        // which confirms the signs.
        const double longitude = std::atan2(y * std::cos(e) + z * std::sin(e), x) / degree;
        const double latitude = std::asin(-y * std::sin(e) + z * std::cos(e)) / degree;
        const int cx = sky.column(longitude);
        const int cy = sky.row(latitude);
        // Columns narrow towards the poles: the window spans as much sky
        // across as along.
        const int rows = 40;
        // At latitude 60 the cosine is 0.5 and the window is 80 columns either way. The lower
        // limit of 0.1 holds it to 400 near a pole, where the cosine goes to 0.
        const int columns = static_cast<int>(rows / std::max(0.1, std::cos(latitude * degree)));
        int bestX = cx;
        int bestY = cy;
        // Below what a black texel gives, so the first texel looked at is taken whatever its
        // colour. Among equally bright texels the first one found stays.
        double best = -1.0;
        int brightestChannel = 0;
        for (int dy = -rows; dy <= rows; ++dy)
            for (int dx = -columns; dx <= columns; ++dx)
            {
                const unsigned char* c = sky.at(cx + dx, cy + dy);
                const double light = c[0] + c[1] + c[2];
                if (light > best)
                {
                    best = light;
                    brightestChannel = std::max(c[0], std::max(c[1], c[2]));
                    // Kept as centre plus offset and not wrapped to the map, so the distance below
                    // stays right for a star close to the left or right edge.
                    bestX = cx + dx;
                    bestY = cy + dy;
                }
            }
        // Columns shrink by the cosine of the latitude, so a difference in columns is scaled to
        // the size of a row before the two are combined into one distance.
        const double acrossTexels = (bestX - cx) * std::cos(latitude * degree);
        EXPECT_LE(std::hypot(acrossTexels, bestY - cy), 2.0)
            << star.name << " at " << longitude << ", " << latitude << " (texel " << cx << ", " << cy
            << "), the brightest near it at texel " << bestX << ", " << bestY;
        EXPECT_GT(brightestChannel, 200) << star.name << " is bright";
    }
}

// The photographs and the catalogue come from Debian's packages; without
// them, or with one damaged, the generator says which file and which
// package, and fails, writing no map made of nothing.
TEST(AssetGenMapData, MissingOrDamagedMapDataIsReportedAndFails)
{
    const std::string data = "/usr/share/xplanet";
    const std::string photo = readFile(data + "/images/earth.jpg");
    const std::string night = readFile(data + "/images/night.jpg");
    const std::string stars = readFile(data + "/stars/BSC");
    // The cases start from real data and spoil one piece of it. If the day map itself could not be
    // read, the runs would fail for a reason other than the one under test.
    ASSERT_FALSE(photo.empty());
    // Holds the contents of the three data files for one run and the file name the error must
    // mention. A file whose content is empty is not created in the case's data folder.
    struct Case
    {
        const char* what;
        std::string earth;
        std::string lights;
        std::string catalogue;
        const char* named;
    };
    const Case cases[] = {
        {"no day map", "", night, stars, "images/earth.jpg"},
        {"a day map cut short", photo.substr(0, photo.size() / 3), night, stars, "images/earth.jpg"},
        {"a day map that is not a JPEG", "not a picture", night, stars, "images/earth.jpg"},
        {"a night map of another size", photo, readFile(data + "/images/sun.jpg"), stars, "images/night.jpg"},
        {"no catalogue", photo, night, "", "stars/BSC"},
        {"a catalogue line that is not a star", photo, night, stars + "12.5 north 3\n", "stars/BSC"},
        {"a declination past the pole", photo, night, "95.0 6.0 1.0 \"x\" 1\n", "stars/BSC"},
    };
    // Each case has its own output and data folder, so nothing left by an earlier run can help or
    // disturb a later one.
    for (const Case& test : cases)
    {
        TempDir out;
        TempDir mapData;
        fs::create_directories(mapData.file("images"));
        fs::create_directories(mapData.file("stars"));
        if (!test.earth.empty())
            writeFile(mapData.file("images/earth.jpg"), test.earth);
        if (!test.lights.empty())
            writeFile(mapData.file("images/night.jpg"), test.lights);
        if (!test.catalogue.empty())
            writeFile(mapData.file("stars/BSC"), test.catalogue);
        // The data folder goes in as a fourth argument, which generate() above leaves out, so this
        // run reads the spoiled copies made here.
        const ProcessResult run = runProcess(
            {VELMORA_ASSETGEN, out.path(), std::string(VELMORA_SOURCE_DIR) + "/shaders", mapData.path()}, out.path(),
            {}, 120000);
        // Asks for exactly 1 and not just for a failure, so a run that ends with some other code
        // does not pass as a reported error.
        EXPECT_EQ(run.exitCode, 1) << test.what << ": " << run.err;
        EXPECT_NE(run.err.find(test.named), std::string::npos) << test.what << ": " << run.err;
        EXPECT_NE(run.err.find("Debian package xplanet"), std::string::npos) << test.what << ": " << run.err;
    }
}

TEST_F(AssetGen, ShipIsAClosedOutwardFacingCraftOfTheIntendedSizeWithEnginesAtTheBack)
{
    LoadedModel loaded;
    parseModel(first->file("models/ship.ms3d"), loaded);
    ASSERT_TRUE(loaded.parsed);
    const GE::MilkshapeModel& m = loaded.model;
    // Starts reversed, low above high, so the first vertex sets both corners of the bounding box.
    V3 low{1e9, 1e9, 1e9};
    V3 high{-1e9, -1e9, -1e9};
    for (int i = 0; i < m.vertexCount; ++i)
    {
        const float* p = m.vertices[i].position;
        low = {std::min(low.x, double(p[0])), std::min(low.y, double(p[1])), std::min(low.z, double(p[2]))};
        high = {std::max(high.x, double(p[0])), std::max(high.y, double(p[1])), std::max(high.z, double(p[2]))};
    }
    const double span = high.x - low.x;
    EXPECT_GE(span, 40.0);
    EXPECT_LE(span, 70.0);
    // Compares the two extremes in x, so it speaks for the outline's width and not for single
    // vertices.
    EXPECT_NEAR(low.x, -high.x, 1e-3) << "symmetric about x = 0";
    EXPECT_GT(high.z - low.z, 30.0);

    // Enclosed volume by the divergence theorem: positive when the faces
    // point outward, negative if the ship were turned inside out.
    double volume = 0.0;
    for (int i = 0; i < m.triangleCount; ++i)
    {
        const GE::Triangle& t = m.triangles[i];
        // Adds the signed volume of the tetrahedron between the origin and the triangle; corners
        // (1,0,0), (0,1,0), (0,0,1) give 1/6. Over a closed surface the parts outside cancel,
        // wherever the origin lies.
        volume += dotV(corner(m, t, 0), crossV(corner(m, t, 1), corner(m, t, 2))) / 6.0;
    }
    // The limit is a hundredth of the bounding box: for a box of 50 by 10 by 40 the ship must
    // enclose more than 200. A hull that is inside out gives a negative sum and fails.
    EXPECT_GT(volume, 0.1 * (high.x - low.x) * (high.y - low.y) * (high.z - low.z) * 0.1);

    // The engines: the brightest glow the ship's triangles sample faces -Z
    // (towards the viewer behind the ship) and sits in the rear third.
    BitmapInfo* info = nullptr;
    unsigned char* glow = loadBitmap(first->file("textures/ship_glow.bmp").c_str(), &info);
    ASSERT_NE(glow, nullptr);
    int engines = 0;
    for (int i = 0; i < m.triangleCount; ++i)
    {
        const GE::Triangle& t = m.triangles[i];
        // The mean of the corner coordinates is the triangle's centre in the texture, so one texel
        // there stands for the facet. A texel on an edge could belong to the neighbouring patch.
        const double s = (t.s[0] + t.s[1] + t.s[2]) / 3.0;
        const double tt = (t.t[0] + t.t[1] + t.t[2]) / 3.0;
        // A coordinate of exactly 1 would give a column one past the last, so it is held at the
        // edge.
        const int x = std::min(info->width - 1, static_cast<int>(s * info->width));
        // No turning over is needed: the pixels are stored bottom row first and t grows upward in
        // the same way.
        const int y = std::min(info->height - 1, static_cast<int>(tt * info->height));
        const unsigned char* texel = glow + 3 * (static_cast<std::size_t>(y) * info->width + x);
        // Passes over facets whose glow averages below 150 a channel, which leaves the brightly
        // glowing ones.
        if (texel[0] + texel[1] + texel[2] < 3 * 150)
            continue;
        const V3 n = storedNormal(t);
        const double centreZ = (corner(m, t, 0).z + corner(m, t, 1).z + corner(m, t, 2).z) / 3.0;
        // The normal must lie within about 26 degrees of -Z, the cosine being over 0.9. Dividing
        // is avoided by multiplying the limit by the normal's length, and centreZ must fall in the
        // lowest third of the ship's extent in z.
        if (n.z < -0.9 * std::sqrt(dotV(n, n)) && centreZ < low.z + (high.z - low.z) / 3.0)
            ++engines;
    }
    freeBitmap(glow, info);
    EXPECT_GE(engines, 3 * 20) << "three nozzles of twenty facets each";
}
// The generator paints each texel with what lies at SphereMap::direction of
// its texture coordinates; gluSphere must put that texel at that point, or
// the maps come out mirrored, shifted or upside down on the bodies.
TEST(SphereMapping, MatchesWhereGluSphereDrawsEachTextureCoordinate)
{
    // The calls below need a current OpenGL context; nothing is read from the screen, as feedback
    // mode returns the transformed vertices instead of drawing them.
    ensureGlContext();
    const float box = 1.5f;
    // Room for 65536 floats. If the sphere's 16 * 8 facets came back as 256 triangles, they would
    // take 256 * 35 = 8960.
    std::vector<GLfloat> buffer(1 << 16, 0.0f);
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    // Both matrices are pushed and popped again after the drawing, so other tests sharing the
    // context find them as they were.
    glPushMatrix();
    glLoadIdentity();
    // An orthographic box of half side 1.5 holds the unit sphere with room to spare. Clipping
    // would add vertices of its own, and a perspective view would make the way back from window
    // coordinates harder.
    glOrtho(-box, box, -box, box, -box, box);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricTexture(quadric, GL_TRUE);
    // The buffer has to be named before feedback mode is entered; OpenGL refuses the change of
    // mode without one.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    gluSphere(quadric, 1.0, 16, 8);
    // Leaving feedback mode returns the number of floats written, or a negative number if the
    // buffer was too small. In that case the loop below does not run, and the count at the end
    // fails the test.
    const GLint values = glRenderMode(GL_RENDER);
    gluDeleteQuadric(quadric);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    // GL_3D_COLOR_TEXTURE: window x, y, depth, four colour, four texture.
    const int vertexFloats = 11;
    int checked = 0;
    // The buffer is a row of records: a polygon token, the number of corners, then 11 floats for
    // each corner. The position is moved on inside the loops, by 2 for the head and by 11 for each
    // corner.
    for (GLint at = 0; at < values;)
    {
        // Any other token would mean the position has slipped or something besides filled polygons
        // was drawn, and the floats after it could not be read as corners.
        ASSERT_EQ(buffer[at], static_cast<GLfloat>(GL_POLYGON_TOKEN));
        const int count = static_cast<int>(buffer[at + 1]);
        at += 2;
        for (int i = 0; i < count; ++i, at += vertexFloats)
        {
            // Undoes the viewport and the projection: window x from 0 to 800 goes to -1 to 1 and
            // then to -1.5 to 1.5, so 400 is 0. Depth has its sign turned because glOrtho maps
            // nearer points, with larger z, to smaller depth. Normalising removes the small error
            // in length.
            const Vec3 drawn = normalize(Vec3{(2.0f * buffer[at] / 800.0f - 1.0f) * box,
                                              (2.0f * buffer[at + 1] / 600.0f - 1.0f) * box,
                                              -(2.0f * buffer[at + 2] - 1.0f) * box});
            // Offsets 7 and 8 are s and t: three floats of position and four of colour come before
            // them.
            const Vec3 painted = SphereMap::direction(buffer[at + 7], buffer[at + 8]);
            EXPECT_LT(length(drawn - painted), 0.01f)
                << "s " << buffer[at + 7] << " t " << buffer[at + 8] << " drawn at " << drawn.x << ", "
                << drawn.y << ", " << drawn.z;
            ++checked;
            if (HasFailure())
                return;
        }
    }
    // A facet has at least three corners, so a full sphere of 16 by 8 facets gives more than 384.
    // This fails if little or nothing was drawn, when the loop would have found no fault.
    EXPECT_GT(checked, 16 * 8 * 3);
}
} // namespace
