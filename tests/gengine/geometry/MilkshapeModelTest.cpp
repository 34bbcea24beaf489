// MilkshapeModel: small files written here, good and bad, loaded through
// the real file path, and what draw emits read back with GL feedback mode.
#include "gengine/geometry/MilkshapeModel.h"

#include "GlContext.h"
#include "LittleEndian.h"
#include "TestFiles.h"
#include "TestName.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// A vertex takes 15 bytes in the file: one byte, three floats, the bone and one more byte. The
// offset worked out in loadCases relies on this size.
struct FileVertex
{
    float position[3];
    signed char bone;
};

// A triangle takes 70 bytes. The indices are held as unsigned but written as 16 bits, and the file
// stores the three s values together, then the three t values, not pairs per corner.
struct FileTriangle
{
    unsigned indices[3];
    float normals[3][3];
    float s[3];
    float t[3];
};

// The indices point into the file's triangle list, and one triangle may appear in several groups.
// The material is kept as a raw byte so a test can write 0xFF, which the loader reads as -1.
struct FileGroup
{
    std::vector<unsigned> triangles;
    unsigned char material;
};

struct FileMaterial
{
    std::string textureField; // up to 128 bytes; shorter ones are NUL-padded
    // This value fills all four channels of the second colour; the other three colours are written
    // as 0.5, so a loader that mixes them up is noticed.
    float diffuse;
};

// A MilkShape 3D file as this test writes it. A count field of -1 writes
// the real number of records; anything else is written instead.
struct Ms3d
{
    std::string magic = "MS3D000000";
    std::int32_t version = 4;
    std::vector<FileVertex> vertices;
    std::vector<FileTriangle> triangles;
    std::vector<FileGroup> groups;
    std::vector<FileMaterial> materials;
    int vertexCountField = -1;
    int triangleCountField = -1;
    int groupCountField = -1;
    int materialCountField = -1;

    // Writes the sections in file order: a 14-byte header, then vertices, triangles, groups and
    // materials, each behind its own 16-bit count. Nothing is validated, so bad indices and false
    // counts go out as given.
    std::string bytes() const
    {
        std::string out = magic;
        add32(out, static_cast<std::uint32_t>(version));
        add16(out, vertexCountField >= 0 ? unsigned(vertexCountField) : unsigned(vertices.size()));
        for (const FileVertex& v : vertices)
        {
            out += '\x01';
            for (float p : v.position)
                addFloat(out, p);
            out += static_cast<char>(v.bone);
            out += '\x07';
        }
        add16(out, triangleCountField >= 0 ? unsigned(triangleCountField)
                                           : unsigned(triangles.size()));
        for (const FileTriangle& t : triangles)
        {
            add16(out, 0);
            for (unsigned i : t.indices)
                add16(out, i);
            for (const auto& normal : t.normals)
                for (float n : normal)
                    addFloat(out, n);
            for (float s : t.s)
                addFloat(out, s);
            for (float tc : t.t)
                addFloat(out, tc);
            out += '\x01';
            out += '\x00';
        }
        add16(out, groupCountField >= 0 ? unsigned(groupCountField) : unsigned(groups.size()));
        for (const FileGroup& g : groups)
        {
            out += '\x00';
            out += std::string("group").append(27, '\0');
            // This count has no override field, so a case that needs a false one must patch the
            // finished bytes, as loadCases does.
            add16(out, unsigned(g.triangles.size()));
            for (unsigned i : g.triangles)
                add16(out, i);
            out += static_cast<char>(g.material);
        }
        add16(out, materialCountField >= 0 ? unsigned(materialCountField)
                                           : unsigned(materials.size()));
        for (const FileMaterial& m : materials)
        {
            out += std::string("material").append(24, '\0');
            for (int colour = 0; colour < 4; ++colour)
                for (int channel = 0; channel < 4; ++channel)
                    addFloat(out, colour == 1 ? m.diffuse : 0.5f);
            addFloat(out, 8.0f);  // shininess
            addFloat(out, 1.0f);  // transparency
            out += '\x00';        // mode
            std::string field = m.textureField;
            // A shorter name is padded with NULs, while one of exactly 128 characters fills the
            // field and leaves no terminator in it.
            field.resize(128, '\0');
            out += field;
            out += std::string(128, '\0'); // alpha map
        }
        return out;
    }
};

// Bone -1 has every bit set in its byte, so it also shows whether the loader keeps the sign.
FileVertex vertexAt(float x, float y)
{
    return {{x, y, 0.0f}, -1};
}

// All three normals point along +z. The t values are as stored in the file; the loaded model holds
// 1 - t.
FileTriangle triangleOf(unsigned a, unsigned b, unsigned c)
{
    return {{a, b, c}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
}

// Two triangles over a square, as many groups as the case wants.
Ms3d square(std::vector<FileGroup> groups)
{
    Ms3d file;
    // The corners lie at half the clip range, so under identity transforms nothing is clipped and
    // each drawn triangle gives exactly three corners.
    file.vertices = {vertexAt(-0.5f, -0.5f), vertexAt(0.5f, -0.5f), vertexAt(0.5f, 0.5f),
                     vertexAt(-0.5f, 0.5f)};
    file.triangles = {triangleOf(0, 1, 2), triangleOf(0, 2, 3)};
    file.groups = std::move(groups);
    // The empty texture name lets a model load without any image file.
    file.materials = {{"", 1.0f}};
    return file;
}

Ms3d withVersion(std::int32_t version)
{
    Ms3d file = square({{{0, 1}, 0}});
    file.version = version;
    return file;
}

// x and y are window pixels, not model units; s and t are the texture coordinates that draw
// issued.
struct Corner
{
    float x, y, s, t;
};

// Every vertex draw emits, through GL feedback mode, with identity
// transforms over the 800 x 600 window (only unclipped corners show up).
std::vector<Corner> drawnCorners(const GE::Model& model)
{
    ensureGlContext();
    // A triangle takes 35 floats here: a token, a count and three vertices of 11. The buffer thus
    // holds 1872 triangles; on overflow glRenderMode returns a negative number, the loop below
    // does not run and the result is empty.
    std::vector<GLfloat> buffer(1 << 16, 0.0f);
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The buffer has to be set before feedback mode is entered; OpenGL reports an error otherwise.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    model.draw();
    // Leaving feedback mode is what returns the number of floats written, so it has to come before
    // the buffer is read.
    const GLint values = glRenderMode(GL_RENDER);
    // The matrix mode is named before each pop, so each pop undoes the push on its own stack.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    // GL_3D_COLOR_TEXTURE in RGBA mode: x, y, z, four colour, four texture.
    const int vertexFloats = 11;
    std::vector<Corner> corners;
    // The step is made inside the loop, since the length of a record is known only once its vertex
    // count is read.
    for (GLint at = 0; at < values;)
    {
        EXPECT_EQ(buffer[at], static_cast<GLfloat>(GL_POLYGON_TOKEN));
        // EXPECT_EQ records the failure but carries on. Without this break an unknown token would
        // be parsed as a polygon, with a meaningless count.
        if (buffer[at] != static_cast<GLfloat>(GL_POLYGON_TOKEN))
            break;
        const int count = static_cast<int>(buffer[at + 1]);
        at += 2;
        // The texture coordinates start at offset 7, behind three position and four colour values.
        for (int i = 0; i < count; ++i, at += vertexFloats)
            corners.push_back({buffer[at], buffer[at + 1], buffer[at + 7], buffer[at + 8]});
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return corners;
}

// A refused load must leave no half-built model: each count is zero and its array pointer null, so
// a loop over the counts touches nothing.
void expectEmpty(const GE::Model& model)
{
    EXPECT_EQ(model.vertexCount, 0);
    EXPECT_EQ(model.vertices, nullptr);
    EXPECT_EQ(model.triangleCount, 0);
    EXPECT_EQ(model.triangles, nullptr);
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(model.meshes, nullptr);
    EXPECT_EQ(model.materialCount, 0);
    EXPECT_EQ(model.materials, nullptr);
}

struct LoadCase
{
    const char* name;
    // The bytes of the file, not its path.
    std::string file;
    bool loads;
    int drawnVertices; // what draw emits; 0 for a refused file
};

std::vector<LoadCase> loadCases()
{
    const std::string good = square({{{0, 1}, 0}}).bytes();
    Ms3d badVertex = square({{{0, 1}, 0}});
    // Four vertices make 3 the last valid index, so 4 is the smallest one out of range.
    badVertex.triangles[1].indices[2] = 4;
    Ms3d hugeVertex = square({{{0, 1}, 0}});
    // Read as a signed 16-bit number this would be -1 and slip past a check against the upper
    // bound alone.
    hugeVertex.triangles[0].indices[0] = 65535;
    Ms3d badGroupIndex = square({{{0, 1}, 0}});
    badGroupIndex.groups[0].triangles[1] = 2;
    // The first group is sound and the bad index sits in the second, so the refusal comes after
    // part of the groups has been accepted.
    Ms3d hugeGroupIndex = square({{{0}, 0}, {{0, 65535}, 0}});
    Ms3d manyVertices = square({});
    // One more vertex is claimed than written, so the fifth would be taken from the triangle
    // section and everything after it read at the wrong offset.
    manyVertices.vertexCountField = 5;
    Ms3d manyTriangles = square({});
    manyTriangles.triangleCountField = 3;
    Ms3d manyGroups = square({{{0}, 0}});
    manyGroups.groupCountField = 2;
    Ms3d manyMaterials = square({});
    // The file ends right after the first material, just where the second should begin.
    manyMaterials.materialCountField = 2;
    Ms3d groupIndicesShort = square({{{0, 1}, 0}});
    std::string groupShort = groupIndicesShort.bytes();
    // The group claims 200 triangles; fewer than 400 bytes follow it.
    const std::size_t groupCountAt = 14 + 2 + 4 * 15 + 2 + 2 * 70 + 2 + 33;
    // The offset comes to 253: header, vertex count and four vertices, triangle count and two
    // triangles, group count, then the 33 bytes ahead of this group's own count. Only the low byte
    // changes, from 2 to 200. That needs 400 bytes of indices, and 368 follow.
    groupShort[groupCountAt] = static_cast<char>(200);
    // No records are written, so the file is 22 bytes long, while the vertices alone would need
    // 983025. The loader has to notice that before it relies on the counts.
    Ms3d everyCountMax;
    everyCountMax.vertexCountField = 65535;
    everyCountMax.triangleCountField = 65535;
    everyCountMax.groupCountField = 65535;
    everyCountMax.materialCountField = 65535;
    Ms3d emptyGroup = square({{{}, 0}});
    Ms3d badMagic = square({{{0, 1}, 0}});
    badMagic.magic = "MS3D000001";

    // Each triangle listed in a group gives three corners, so two give 6, and naming one of them
    // again in a second group gives 9. A triangle that no group names is loaded but not drawn.
    return {
        {"version 4", good, true, 6},
        {"version 3", withVersion(3).bytes(), true, 6},
        {"version 2", withVersion(2).bytes(), false, 0},
        {"version 5", withVersion(5).bytes(), false, 0},
        {"version -1", withVersion(-1).bytes(), false, 0},
        {"bad magic", badMagic.bytes(), false, 0},
        {"empty file", "", false, 0},
        {"magic only", "MS3D000000", false, 0},
        {"shorter than the header", good.substr(0, 13), false, 0},
        {"header only", good.substr(0, 14), false, 0},
        {"all counts zero", Ms3d().bytes(), true, 0},
        {"triangles but no groups", square({}).bytes(), true, 0},
        {"a group with no triangles", emptyGroup.bytes(), true, 0},
        {"a triangle in no group", square({{{1}, 0}}).bytes(), true, 3},
        {"a triangle in two groups", square({{{0, 1}, 0}, {{1}, 0}}).bytes(), true, 9},
        {"vertex index equal to the count", badVertex.bytes(), false, 0},
        {"vertex index 65535", hugeVertex.bytes(), false, 0},
        {"group index equal to the triangle count", badGroupIndex.bytes(), false, 0},
        {"group index 65535", hugeGroupIndex.bytes(), false, 0},
        {"vertex count past the data", manyVertices.bytes(), false, 0},
        {"triangle count past the data", manyTriangles.bytes(), false, 0},
        {"group count past the data", manyGroups.bytes(), false, 0},
        {"group triangle count past the data", groupShort, false, 0},
        {"material count past the data", manyMaterials.bytes(), false, 0},
        {"every count 65535", everyCountMax.bytes(), false, 0},
        {"bytes after the materials", good + "trailing", true, 6},
    };
}

class MilkshapeLoad : public ::testing::TestWithParam<LoadCase>
{
};

// Refused files are drawn too: an empty model must draw nothing and raise no OpenGL error.
TEST_P(MilkshapeLoad, LoadsOrStaysEmpty)
{
    const LoadCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("model.ms3d");
    writeFile(path, c.file);

    GE::MilkshapeModel model;
    EXPECT_EQ(model.load(path.c_str()), c.loads);
    if (!c.loads)
        expectEmpty(model);
    EXPECT_EQ(drawnCorners(model).size(), static_cast<std::size_t>(c.drawnVertices));
}

INSTANTIATE_TEST_SUITE_P(Table, MilkshapeLoad, ::testing::ValuesIn(loadCases()),
                         [](const ::testing::TestParamInfo<LoadCase>& param) {
                             // GoogleTest does not accept blanks in the name of a parameterised
                             // test, so the row names pass through testName.
                             return testName(param.param.name);
                         });

TEST(Milkshape, EveryTruncationIsRefusedAndLeavesTheModelEmpty)
{
    // Two groups and two materials make the cuts fall inside and between repeated records as well.
    // The whole file is 1022 bytes, so 1022 shorter lengths are tried.
    Ms3d file = square({{{0, 1}, 0}, {{1}, 0xFF}});
    file.materials = {{"", 1.0f}, {"", 0.5f}};
    const std::string whole = file.bytes();
    GE::MilkshapeModel model;
    // The full file is parsed first, into the same model. The first refusal must therefore also
    // discard what an earlier success had loaded.
    ASSERT_TRUE(model.parse(reinterpret_cast<const unsigned char*>(whole.data()), whole.size()));
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        // A heap copy of exactly this length, so an overread is caught by
        // the sanitizer build.
        std::vector<unsigned char> bytes(whole.begin(), whole.begin() + static_cast<long>(length));
        // At length 0 the vector is empty and data() may be null, so parse must look at the size
        // before it reads.
        EXPECT_FALSE(model.parse(bytes.data(), bytes.size())) << length;
        expectEmpty(model);
    }
}

TEST(Milkshape, DrawsEachCornerWithItsNormalAndFlippedT)
{
    Ms3d file;
    file.vertices = {vertexAt(-0.5f, -0.5f), vertexAt(0.5f, -0.5f), vertexAt(0.0f, 0.5f)};
    FileTriangle triangle = triangleOf(0, 1, 2);
    triangle.s[0] = 0.125f;
    triangle.s[1] = 0.5f;
    triangle.s[2] = 1.0f;
    triangle.t[0] = 0.25f;
    triangle.t[1] = 0.0f;
    triangle.t[2] = 1.0f;
    // This normal has unit length and differs from the other two, so finding it afterwards shows
    // that the corners kept their own normals.
    triangle.normals[2][0] = 0.0f;
    triangle.normals[2][1] = 0.6f;
    triangle.normals[2][2] = 0.8f;
    file.triangles = {triangle};
    file.groups = {{{0}, 0}};
    const std::string bytes = file.bytes();

    GE::MilkshapeModel model;
    ASSERT_TRUE(model.parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    // The flip happens while parsing, so the stored value is already 1 - 0.25.
    EXPECT_EQ(model.triangles[0].t[0], 0.75f);
    EXPECT_EQ(model.vertices[0].boneId, -1);

    const std::vector<Corner> corners = drawnCorners(model);
    ASSERT_EQ(corners.size(), 3u);
    // The 800 x 600 viewport maps x to (x + 1) * 400 and y to (y + 1) * 300, so (-0.5, -0.5) lands
    // at (200, 150). The t values 0.25, 0 and 1 come out as 0.75, 1 and 0.
    const float expected[3][4] = {{200.0f, 150.0f, 0.125f, 0.75f},
                                  {600.0f, 150.0f, 0.5f, 1.0f},
                                  {400.0f, 450.0f, 1.0f, 0.0f}};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(corners[k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(corners[k].y, expected[k][1]) << k;
        EXPECT_EQ(corners[k].s, expected[k][2]) << k;
        EXPECT_EQ(corners[k].t, expected[k][3]) << k;
    }
    // The last normal issued is the last corner's.
    GLfloat normal[3] = {};
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[1], 0.6f);
    EXPECT_FLOAT_EQ(normal[2], 0.8f);
}

TEST(Milkshape, GroupsDrawTheirTrianglesInOrder)
{
    Ms3d file = square({{{1, 0}, 0}, {{1}, 0}});
    file.triangles[0].s[0] = 0.25f; // marks the first corner of triangle 0
    const std::string bytes = file.bytes();
    GE::MilkshapeModel model;
    ASSERT_TRUE(model.parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    const std::vector<Corner> corners = drawnCorners(model);
    ASSERT_EQ(corners.size(), 9u);
    // Corners 0, 3 and 6 begin the three triangles drawn. The 0.25 in the middle shows that the
    // first group kept its order 1, 0 and that the second group follows it.
    const float firstS[3] = {0.0f, 0.25f, 0.0f}; // triangles 1, 0, 1
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(corners[3 * k].s, firstS[k]) << k;
}

TEST(Milkshape, MaterialIndexIsSignExtendedAndStoredUnchecked)
{
    // As a signed byte 0xFF is -1 and 0x7F is 127. With one material, both 1 and 127 lie outside
    // the list, yet the file must load, so code that uses the index has to check it first.
    Ms3d file = square({{{0}, 0xFF}, {{1}, 1}, {{1}, 0x7F}});
    const std::string bytes = file.bytes();
    GE::MilkshapeModel model;
    ASSERT_TRUE(model.parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(model.meshCount, 3);
    EXPECT_EQ(model.meshes[0].materialIndex, -1);
    EXPECT_EQ(model.meshes[1].materialIndex, 1); // equal to the material count
    EXPECT_EQ(model.meshes[2].materialIndex, 127);
}

TEST(Milkshape, LargestIndicesSurviveWithoutSignExtension)
{
    // 65535 records of each: the largest index that can be in range is
    // 65534, well past where a signed 16-bit read would turn negative.
    Ms3d file;
    file.vertices.assign(65535, vertexAt(0.0f, 0.0f));
    file.vertices[65534] = vertexAt(0.25f, 0.0f);
    // 32768 is the first index that a signed 16-bit read would turn negative, to -32768; 65534
    // would become -2.
    file.vertices[32768] = vertexAt(0.0f, 0.25f);
    file.triangles.assign(65535, triangleOf(0, 1, 2));
    file.triangles[65534] = triangleOf(65534, 32768, 0);
    // One group with one triangle keeps the drawing to three corners, far below what the feedback
    // buffer holds.
    file.groups = {{{65534}, 0}};
    const std::string bytes = file.bytes();

    GE::MilkshapeModel model;
    ASSERT_TRUE(model.parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    EXPECT_EQ(model.vertexCount, 65535);
    EXPECT_EQ(model.triangleCount, 65535);
    EXPECT_EQ(model.meshes[0].triangleIndices[0], 65534);
    EXPECT_EQ(model.triangles[65534].vertexIndices[0], 65534);
    EXPECT_EQ(model.triangles[65534].vertexIndices[1], 32768);
    const std::vector<Corner> corners = drawnCorners(model);
    ASSERT_EQ(corners.size(), 3u);
    // (0.25 + 1) * 400 is 500 and (0.25 + 1) * 300 is 375, so each corner came from the vertex
    // with the high index.
    EXPECT_FLOAT_EQ(corners[0].x, 500.0f);
    EXPECT_FLOAT_EQ(corners[1].y, 375.0f);
}

TEST(Milkshape, TextureNamesStopAtTheirNulOrTheirField)
{
    Ms3d file = square({});
    // The names cover a NUL inside the field, a field with no NUL at all and an empty one. parse
    // opens no image, so none of these files has to exist.
    file.materials = {{"textures//hull.bmp", 1.0f}, {std::string(128, 'x'), 1.0f}, {"", 1.0f}};
    const std::string bytes = file.bytes();
    GE::MilkshapeModel model;
    ASSERT_TRUE(model.parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_EQ(model.materialCount, 3);
    EXPECT_STREQ(model.materials[0].textureFile, "textures//hull.bmp");
    // All 128 characters must survive, so the loaded string needs room for a terminator beyond the
    // length of the field.
    EXPECT_EQ(std::string(model.materials[1].textureFile), std::string(128, 'x'));
    EXPECT_STREQ(model.materials[2].textureFile, "");
    EXPECT_EQ(model.materials[0].diffuseColor[3], 1.0f);
    EXPECT_EQ(model.materials[0].ambientColor[0], 0.5f);
    EXPECT_EQ(model.materials[0].shininess, 8.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model.materials[i].texture, 0u); // parse creates no texture
}

TEST(Milkshape, NanAndInfiniteFloatsLoadWithoutHarm)
{
    Ms3d file = square({{{0, 1}, 0}});
    file.vertices[3].position[0] = inf;
    file.vertices[2].position[1] = -inf;
    file.triangles[0].normals[1][2] = nan;
    file.triangles[0].s[2] = nan;
    file.triangles[1].t[0] = inf;
    file.materials[0].diffuse = nan;
    TempDir dir;
    const std::string path = dir.file("odd.ms3d");
    writeFile(path, file.bytes());

    GE::MilkshapeModel model;
    ASSERT_TRUE(model.load(path.c_str()));
    EXPECT_TRUE(std::isnan(model.triangles[0].normals[1][2]));
    EXPECT_TRUE(std::isinf(model.vertices[3].position[0]));
    // Flipping t gives 1 - inf, which is -inf.
    EXPECT_EQ(model.triangles[1].t[0], -inf);
    EXPECT_TRUE(std::isnan(model.materials[0].diffuseColor[0]));
    // The corners are not counted, since clipping decides what becomes of the infinite positions.
    drawnCorners(model); // no GL error, no crash
}

// Every group may name up to 65535 triangles, repeats allowed, so the
// groups of a valid file can hold far more indices between them than a
// single 16-bit count: here 243 full groups, 32 MB, which no other part of
// the file could reach. Read from a real file, as the scene reads it, it
// loads whole; and the same file ending one byte early does not.
TEST(Milkshape, GroupsHoldingMoreThan65535IndicesBetweenThemLoad)
{
    Ms3d file;
    file.vertices = {vertexAt(0.0f, 0.0f)};
    // Index 0 is valid for both the vertex and the triangle, so a group can repeat it 65535 times
    // and the file stays well-formed.
    file.triangles = {triangleOf(0, 0, 0)};
    file.groups.assign(243, {std::vector<unsigned>(65535, 0), 0});
    const std::string bytes = file.bytes();
    TempDir dir;
    writeFile(dir.file("groups.ms3d"), bytes);
    GE::MilkshapeModel model;
    ASSERT_TRUE(model.load(dir.file("groups.ms3d").c_str()));
    ASSERT_EQ(model.meshCount, 243);
    EXPECT_EQ(model.meshes[242].triangleCount, 65535);

    // This file has no materials, so it ends with their 16-bit count, and the cut leaves half of
    // that count.
    writeFile(dir.file("short.ms3d"), bytes.substr(0, bytes.size() - 1));
    GE::MilkshapeModel shortModel;
    EXPECT_FALSE(shortModel.load(dir.file("short.ms3d").c_str()));
    expectEmpty(shortModel);
}

TEST(Milkshape, UnopenableFilesAreRefused)
{
    TempDir dir;
    // The second path is the directory itself: it exists, but cannot be read as a file.
    for (const std::string& path : {dir.file("missing.ms3d"), dir.path()})
    {
        GE::MilkshapeModel model;
        EXPECT_FALSE(model.load(path.c_str())) << path;
        expectEmpty(model);
    }
}

// The smallest BMP: one red pixel, stored blue, green, red plus padding.
std::string redPixelBmp()
{
    // The two headers take 14 + 40 bytes, which is why the pixel data starts at 54. The values set
    // are all below 256, so the low byte of each little-endian field is enough.
    std::string file(54, '\0');
    file[0] = 'B';
    file[1] = 'M';
    file[10] = 54;
    file[14] = 40;
    file[18] = 1;
    file[22] = 1;
    file[26] = 1;
    file[28] = 24;
    // The length is given because the literal contains NULs; without it the string would end at
    // the first byte. The fourth byte pads the row to a multiple of four.
    return file + std::string("\x00\x00\xFF\x00", 4);
}

TEST(Milkshape, MaterialTexturesComeFromTheNamedFiles)
{
    // Loading a named texture makes OpenGL calls, so the context must exist before load.
    ensureGlContext();
    TempDir dir;
    writeFile(dir.file("hull.bmp"), redPixelBmp());
    Ms3d file = square({{{0, 1}, 0}});
    file.materials = {{"hull.bmp", 1.0f}, {"", 1.0f}};
    writeFile(dir.file("ship.ms3d"), file.bytes());

    // Paths in the file are relative to the working directory; an empty
    // name must not reach createTexture, which would end the process.
    ScopedChdir chdir(dir.path());
    GE::MilkshapeModel model;
    ASSERT_TRUE(model.load("ship.ms3d"));
    ASSERT_EQ(model.materialCount, 2);
    EXPECT_EQ(model.materials[1].texture, 0u);
    const GLuint name = model.materials[0].texture;
    ASSERT_NE(name, 0u);
    ASSERT_TRUE(glIsTexture(name));
    glBindTexture(GL_TEXTURE_2D, name);
    // One RGB pixel needs three bytes; the fourth leaves room for a row padded to OpenGL's default
    // alignment of four.
    unsigned char rgb[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The file stores blue first, so red arriving in the first byte shows that the channel order
    // was handled.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 0);
    // The test deletes the texture itself, so that it does not stay behind in the context.
    glDeleteTextures(1, &name);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The child re-runs this test from the start, so it has a context of its
// own for the engine's teardown at exit.
TEST(MilkshapeDeathTest, MissingMaterialTextureEndsTheProcessSilently)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ensureGlContext();
    TempDir dir;
    Ms3d file = square({{{0, 1}, 0}});
    file.materials = {{"missing.bmp", 1.0f}};
    const std::string path = dir.file("ship.ms3d");
    writeFile(path, file.bytes());
    ScopedChdir chdir(dir.path());
    // In the child, standard output is joined to standard error, so the empty pattern covers both.
    // The flush comes first, or text still buffered would end up in the captured output. If load
    // returned instead of exiting with code 1, the test would fail.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(2, 1);
            GE::MilkshapeModel model;
            model.load(path.c_str());
        },
        ::testing::ExitedWithCode(1), "^$");
}

} // namespace
