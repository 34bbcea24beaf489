// make_seeds DIR: writes the fuzz targets' seed corpora, small valid files
// of each kind, to DIR/bitmap, DIR/milkshape and DIR/config. Generated at
// build time so no binary fixture lives in the repository.
#include "LittleEndian.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A bottom-up 24-bit BMP with padded rows; extraInfo bytes follow the
// 40-byte header (masks or a colour table, carried along by the reader).
std::string bitmap(int width, int height, bool statedSize, std::size_t extraInfo)
{
    // Rows are padded up to a multiple of four bytes: width 1 needs 3 bytes and takes 4, width 4
    // needs 12 and takes 12, width 5 needs 15 and takes 16.
    const std::uint32_t stride = static_cast<std::uint32_t>((3 * width + 3) / 4 * 4);
    const std::uint32_t pixelLength = stride * static_cast<std::uint32_t>(height);
    // The 14-byte file header and the 40-byte info header make 54, so 12 extra bytes move the
    // pixels to offset 66.
    const std::uint32_t offset = static_cast<std::uint32_t>(54 + extraInfo);
    std::string file = "BM";
    add32(file, offset + pixelLength);
    add32(file, 0);
    add32(file, offset);
    add32(file, 40);
    add32(file, static_cast<std::uint32_t>(width));
    add32(file, static_cast<std::uint32_t>(height));
    add16(file, 1);
    add16(file, 24);
    add32(file, 0);
    // An uncompressed bitmap may state an image size of 0, so callers choose which of the two
    // forms the seed takes.
    add32(file, statedSize ? pixelLength : 0);
    add32(file, 2835);
    add32(file, 2835);
    add32(file, 0);
    add32(file, 0);
    file.append(extraInfo, '\x11');
    // The pattern fills the padding bytes as well and wraps at 256: byte 6 is 227, byte 7 comes to
    // 264 and is stored as 8.
    for (std::uint32_t i = 0; i < pixelLength; ++i)
        file += static_cast<char>(i * 37 + 5);
    return file;
}

// A MilkShape 3D file: a square of two triangles over four vertices, the
// given groups (lists of triangle indices) and one material per name.
std::string milkshape(std::int32_t version, const std::vector<std::vector<unsigned>>& groups,
                      const std::vector<std::string>& textures)
{
    // With neither groups nor textures the vertices and triangles are dropped too, so the file is
    // just its header and four zero counts.
    const bool empty = groups.empty() && textures.empty();
    std::string file = "MS3D000000";
    add32(file, static_cast<std::uint32_t>(version));
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    add16(file, empty ? 0 : 4);
    for (int v = 0; v < (empty ? 0 : 4); ++v)
    {
        // A vertex record is 15 bytes: flags, three floats, a bone index and a reference count.
        // The bone index of -1 means no bone.
        file += '\0';
        addFloat(file, corners[v][0]);
        addFloat(file, corners[v][1]);
        addFloat(file, 0.0f);
        file += static_cast<char>(-1);
        file += '\x01';
    }
    const unsigned triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    add16(file, empty ? 0 : 2);
    for (int t = 0; t < (empty ? 0 : 2); ++t)
    {
        // A triangle record is 70 bytes: flags, three vertex indices, three normals, three s,
        // three t, then the smoothing group and the group index.
        add16(file, 0);
        for (unsigned index : triangles[t])
            add16(file, index);
        // The square lies in the plane z = 0, so every corner gets the same normal, (0, 0, 1).
        for (int n = 0; n < 3; ++n)
        {
            addFloat(file, 0.0f);
            addFloat(file, 0.0f);
            addFloat(file, 1.0f);
        }
        // Corner coordinates from -1 to 1 become texture coordinates from 0 to 1. The format wants
        // all three s values before the first t, hence two loops.
        for (unsigned index : triangles[t])
            addFloat(file, (corners[index][0] + 1) / 2);
        for (unsigned index : triangles[t])
            addFloat(file, (corners[index][1] + 1) / 2);
        file += '\x01';
        file += '\0';
    }
    add16(file, static_cast<unsigned>(groups.size()));
    for (const std::vector<unsigned>& group : groups)
    {
        file += '\0';
        // The name field is 32 bytes wide, so the 4 letters take 28 zeros. A wrong width would
        // shift every field after it.
        file += std::string("hull").append(28, '\0');
        add16(file, static_cast<unsigned>(group.size()));
        for (unsigned index : group)
            add16(file, index);
        // Each group names material 0, the first in the list written below.
        file += '\0';
    }
    add16(file, static_cast<unsigned>(textures.size()));
    for (const std::string& texture : textures)
    {
        file += std::string("paint").append(27, '\0');
        // Sixteen floats are four RGBA colours, each 0, 0.25, 0.5, 0.75.
        for (int i = 0; i < 16; ++i)
            addFloat(file, 0.25f * static_cast<float>(i % 4));
        addFloat(file, 16.0f);
        addFloat(file, 1.0f);
        file += '\0';
        std::string name = texture;
        // Short names are padded with zeros to the 128-byte field. A name of exactly 128
        // characters fills it and leaves no terminator, which the two-groups seed uses.
        name.resize(128, '\0');
        file += name;
        file += std::string(128, '\0');
    }
    return file;
}

// Input events as fuzz_input decodes them: an event byte, then its values.
struct Events
{
    std::string bytes;
    // Presses and releases k with a 16 ms frame after each, since the pair 7, 16 is the same frame
    // event that frame() writes.
    Events& key(char k)
    {
        return add({0, static_cast<unsigned char>(k), 7, 16, 1, static_cast<unsigned char>(k), 7, 16});
    }
    Events& keyDown(char k) { return add({0, static_cast<unsigned char>(k)}); }
    Events& keyUp(char k) { return add({1, static_cast<unsigned char>(k)}); }
    // Unlike key(), this has a frame only between press and release; the caller adds one after the
    // release if it wants it.
    Events& special(unsigned char index) { return add({2, index, 7, 16, 3, index}); }
    Events& motion(unsigned x, unsigned y) { return add({4}).value(x).value(y); }
    Events& wheel(unsigned char direction) { return add({5, 0, direction}).value(160).value(120); }
    Events& reshape(unsigned width, unsigned height) { return add({6}).value(width).value(height); }
    Events& frame(unsigned char ms = 16) { return add({7, ms}); }
    // Returns the object itself so that events chain in the order they are written.
    Events& add(std::initializer_list<unsigned char> values)
    {
        for (unsigned char value : values)
            bytes += static_cast<char>(value);
        return *this;
    }
    // Writes 16 bits, low byte first: 319 becomes 0x3F, 0x01. Higher bits are lost, so values must
    // stay below 65536.
    Events& value(unsigned v) { return add({static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)}); }
};

// Binary mode keeps the CR LF pairs and pixel bytes as given. If the file can't be opened the
// stream is already failed, the write does nothing and the result is false.
bool write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // Folders that already exist are accepted, so the program can run again over the same DIR.
    for (const char* kind : {"bitmap", "milkshape", "config", "input"})
        std::filesystem::create_directories(root / kind);

    // Widths 1 to 5 give 1, 2, 3, 0 and 1 padding bytes a row, so every padding length occurs. The
    // first failed write stops the whole chain, here and below.
    bool ok = write(root / "bitmap" / "1x1.bmp", bitmap(1, 1, false, 0)) &&
              write(root / "bitmap" / "2x2.bmp", bitmap(2, 2, false, 0)) &&
              write(root / "bitmap" / "3x3-sized.bmp", bitmap(3, 3, true, 0)) &&
              write(root / "bitmap" / "4x2.bmp", bitmap(4, 2, false, 0)) &&
              write(root / "bitmap" / "5x3-masks.bmp", bitmap(5, 3, true, 12));

    // The last model holds the edge cases: an empty group, a triangle shared by two groups, an
    // empty texture name and one that fills its field.
    ok = ok && write(root / "milkshape" / "empty.ms3d", milkshape(4, {}, {})) &&
         write(root / "milkshape" / "square.ms3d", milkshape(4, {{0, 1}}, {"hull.bmp"})) &&
         write(root / "milkshape" / "two-groups.ms3d",
               milkshape(3, {{0}, {1, 0}, {}}, {"", std::string(128, 'n')}));

    // The second file ends without a line break and the third leaves out a key.
    ok = ok && write(root / "config" / "full.txt", "res_x=1024\r\nres_y=768\r\nwinmode=Full\r\n") &&
         write(root / "config" / "one-line.txt", "res_x=640") &&
         write(root / "config" / "window.txt", "winmode=Window\r\nres_y=480\r\n");

    const std::filesystem::path input = root / "input";
    ok = ok &&
         write(input / "fly.bin",
               Events().keyDown('w').frame().frame().keyUp('w').keyDown('+').frame().keyUp('+')
                   .keyDown('d').frame().keyUp('d').bytes) &&
         write(input / "follow.bin",
               Events().key('n').frame().key('n').frame().key('5').frame().key('f').frame()
                   .bytes) &&
         write(input / "look.bin",
               Events().motion(160, 120).motion(170, 110).frame().motion(2, 2).frame()
                   .wheel(0).wheel(1).frame().bytes) &&
         write(input / "resize.bin",
               Events().reshape(0, 0).frame().reshape(1, 1).frame().reshape(319, 239).frame()
                   .bytes) &&
         write(input / "controls.bin",
               Events().key(' ').key('l').key('l').frame().key('h').key('\t').special(11)
                   .frame().special(12).frame().bytes);

    if (!ok)
    {
        std::fprintf(stderr, "make_seeds: could not write under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
