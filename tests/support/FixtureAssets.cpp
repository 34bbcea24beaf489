// FixtureAssets: tiny stand-ins for the generated assets.
#include "FixtureAssets.h"

#include "LittleEndian.h"
#include "gengine/objects/SceneTable.h"
#include "TestFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>


// Builds image and model files byte by byte in memory, then writes a whole run folder from them.
// The folder's file names come from the scene table, so a name added there gets its fixture
// without a change here. Sizes and counts are worked out from the arguments before the data they
// describe is appended, as both formats are read front to back.
std::string solidBitmap(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    // Rows are rounded up to a multiple of four bytes: width 5 gives (15 + 3) / 4 * 4 = 16, so one
    // zero byte ends each row, while width 4 stays at 12.
    const int stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride * height);
    std::string out = "BM";
    // The file size counts 14 bytes of file header, 40 of info header and the pixels; the same 54
    // is given below as the offset of the first pixel.
    add32(out, 54 + pixelBytes);
    add32(out, 0);
    add32(out, 54);
    add32(out, 40);
    add32(out, static_cast<std::uint32_t>(width));
    add32(out, static_cast<std::uint32_t>(height));
    add16(out, 1);
    add16(out, 24);
    add32(out, 0);
    add32(out, pixelBytes);
    add32(out, 2835);
    add32(out, 2835);
    add32(out, 0);
    add32(out, 0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // BMP stores blue first, the reverse of the argument order.
            out += static_cast<char>(b);
            out += static_cast<char>(g);
            out += static_cast<char>(r);
        }
        out.append(static_cast<std::size_t>(stride - width * 3), '\0');
    }
    return out;
}

std::string milkshapeBytes(const std::vector<std::array<float, 3>>& vertices,
                           const std::vector<std::array<unsigned short, 3>>& triangles)
{
    std::string out = "MS3D000000";
    add32(out, 4);
    add16(out, static_cast<std::uint16_t>(vertices.size()));
    for (const auto& v : vertices)
    {
        out += '\0'; // flags
        addFloat(out, v[0]);
        addFloat(out, v[1]);
        addFloat(out, v[2]);
        out += '\xFF'; // bone id: none
        out += '\0';   // reference count
    }
    add16(out, static_cast<std::uint16_t>(triangles.size()));
    for (const auto& t : triangles)
    {
        add16(out, 0);
        add16(out, t[0]);
        add16(out, t[1]);
        add16(out, t[2]);
        for (int corner = 0; corner < 3; ++corner)
        {
            addFloat(out, 0.0f);
            addFloat(out, 1.0f);
            addFloat(out, 0.0f);
        }
        for (int i = 0; i < 6; ++i)
            addFloat(out, 0.0f); // s, then t
        out += '\x01';           // smoothing group
        out += '\0';             // group index
    }
    add16(out, 1);
    out += '\0';
    out.append(32, '\0');
    add16(out, static_cast<std::uint16_t>(triangles.size()));
    // The group names its triangles by index, here simply all of them in order.
    for (std::size_t i = 0; i < triangles.size(); ++i)
        add16(out, static_cast<std::uint16_t>(i));
    out += '\xFF'; // no material
    add16(out, 0);
    return out;
}

void writeFixtureRunDir(const std::string& dir)
{
    unsigned char shade = 40;
    for (const std::string& name : GE::SceneTable::textureFiles())
    {
        writeFile(dir + "/textures/" + name + ".bmp", solidBitmap(4, 4, shade, 128, 200));
        // Five is odd, so even with the wrap at 256 no shade comes back within 256 textures.
        shade = static_cast<unsigned char>(shade + 5);
    }
    for (const std::string& name : GE::SceneTable::programFiles())
    {
        // The post-process programs draw a quad already in clip space and
        // read the sampler they are handed.
        const std::vector<std::string>& post = GE::SceneTable::postProcessPrograms();
        const bool postProcess = std::find(post.begin(), post.end(), name) != post.end();
        writeFile(dir + "/shaders/" + name + ".vert", postProcess ? quadVertex : passThroughVertex);
        // The three named programs are matched before the general post-process case, because each
        // reads its picture under its own sampler name.
        writeFile(dir + "/shaders/" + name + ".frag",
                  name == GE::SceneTable::bloomProgram     ? std::string(bloomFragment)
                  : name == GE::SceneTable::upscaleProgram ? samplerFragment("texPicture")
                  : name == GE::SceneTable::blurProgram    ? samplerFragment("texPost")
                  : postProcess                            ? samplerFragment("texOriginal")
                                                           : samplerFragment("texDiffuse0"));
    }
    const std::vector<std::array<float, 3>> fan = {
        {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, 0.0f}};
    // Both wind towards +Y, as the stored normals say: (10, 0, 0) x (0, 0, -10) = (0, 100, 0).
    const std::vector<std::array<unsigned short, 3>> triangles = {{0, 1, 2}, {0, 2, 3}};
    for (const std::string& model : GE::SceneTable::modelFiles())
        writeFile(dir + "/models/" + model + ".ms3d", milkshapeBytes(fan, triangles));
}
