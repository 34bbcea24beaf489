// Ms3dMesh: little-endian packing by hand, so the bytes do not depend on
// the compiler's struct layout.
#include "Ms3dMesh.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace
{
// Collects vertices, triangles, groups and materials in arrays, then packs them in that order into
// one byte buffer that save() writes to disk. The add calls return array indices, which later
// calls take as arguments; addTriangle reads positions and appends to a group, so its vertices and
// group must exist first. Writer only appends, low byte first, so the order of its calls is the
// file layout. bytes() starts a new Writer each time and leaves the mesh as it was.
class Writer
{
public:
    void u8(unsigned value) { out.push_back(static_cast<unsigned char>(value & 0xFF)); }
    void u16(unsigned value)
    {
        assert(value <= 0xFFFF);
        // u8 keeps only the low eight bits, so the unshifted value can be passed: 0x1234 goes out
        // as 34 12.
        u8(value);
        u8(value >> 8);
    }
    void i32(std::int32_t value)
    {
        // Shifting the unsigned copy avoids sign extension; -2 becomes FE FF FF FF.
        const std::uint32_t bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            u8(bits >> (8 * i));
    }
    void f32(float value)
    {
        // Copying the bits keeps the float's exact pattern, where a cast would convert the number:
        // 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            u8(bits >> (8 * i));
    }
    // A fixed-size text field, NUL-padded (and always NUL-terminated).
    void text(const std::string& value, std::size_t size)
    {
        // Strictly less, so at least one NUL follows the text: a 32-byte field holds up to 31
        // characters.
        assert(value.size() < size);
        for (std::size_t i = 0; i < size; ++i)
            u8(i < value.size() ? static_cast<unsigned char>(value[i]) : 0u);
    }

    std::vector<unsigned char> out;
};
} // namespace

int Ms3dMesh::addVertex(Vec3 position)
{
    vertices.push_back(position);
    // Counts and indices are stored in 16 bits, so 65535 vertices are the limit and 65534 the
    // highest index.
    assert(vertices.size() <= 0xFFFF);
    return static_cast<int>(vertices.size()) - 1;
}

int Ms3dMesh::addGroup(const std::string& name, int material)
{
    Group group;
    group.name = name;
    group.material = material;
    groups.push_back(group);
    return static_cast<int>(groups.size()) - 1;
}

int Ms3dMesh::addMaterial(const std::string& name, const std::string& texture)
{
    materials.push_back(Material{name, texture});
    return static_cast<int>(materials.size()) - 1;
}

void Ms3dMesh::addTriangle(int group, const int (&vertex)[3], const Corner (&corner)[3])
{
    Triangle triangle;
    triangle.group = group;
    for (int i = 0; i < 3; ++i)
    {
        triangle.vertex[i] = vertex[i];
        triangle.corner[i] = corner[i];
    }
    const Vec3 a = position(vertex[0]);
    const Vec3 b = position(vertex[1]);
    const Vec3 c = position(vertex[2]);
    // By the right-hand rule this points to the side from which a, b, c run counter-clockwise; its
    // length is twice the triangle's area.
    const Vec3 facing = cross(b - a, c - a);
    // Leaving before either push keeps the triangle array and the group's index list in step.
    if (length(facing) < 1e-7f)
        return;
    const Vec3 normals = corner[0].normal + corner[1].normal + corner[2].normal;
    if (dot(facing, normals) < 0.0f)
    {
        // Vertices and corners swap together, so each position keeps its own normal and texture
        // coordinates.
        std::swap(triangle.vertex[1], triangle.vertex[2]);
        std::swap(triangle.corner[1], triangle.corner[2]);
    }
    triangles.push_back(triangle);
    groups[static_cast<std::size_t>(group)].triangles.push_back(static_cast<int>(triangles.size()) - 1);
}

std::vector<unsigned char> Ms3dMesh::bytes() const
{
    Writer w;
    // Going through std::string gives ten characters; looping over the literal itself would add
    // its closing NUL.
    for (char c : std::string("MS3D000000"))
        w.u8(static_cast<unsigned char>(c));
    w.i32(4);

    w.u16(static_cast<unsigned>(vertices.size()));
    for (const Vec3& v : vertices)
    {
        w.u8(0); // flags
        w.f32(v.x);
        w.f32(v.y);
        w.f32(v.z);
        w.u8(0xFF); // no bone
        w.u8(0);    // reference count, unused by the loader
    }

    w.u16(static_cast<unsigned>(triangles.size()));
    for (const Triangle& t : triangles)
    {
        w.u16(0); // flags
        for (int k = 0; k < 3; ++k)
            w.u16(static_cast<unsigned>(t.vertex[k]));
        // Corner data is stored by attribute, not by corner: three normals, then three s, then
        // three t.
        for (int k = 0; k < 3; ++k)
        {
            w.f32(t.corner[k].normal.x);
            w.f32(t.corner[k].normal.y);
            w.f32(t.corner[k].normal.z);
        }
        for (int k = 0; k < 3; ++k)
            w.f32(t.corner[k].s);
        for (int k = 0; k < 3; ++k)
            w.f32(1.0f - t.corner[k].t);
        w.u8(1); // smoothing group
        w.u8(static_cast<unsigned>(t.group));
    }

    w.u16(static_cast<unsigned>(groups.size()));
    for (const Group& g : groups)
    {
        w.u8(0); // flags
        w.text(g.name, 32);
        w.u16(static_cast<unsigned>(g.triangles.size()));
        // Triangles are listed by their position in the array written above, so that order must
        // match.
        for (int index : g.triangles)
            w.u16(static_cast<unsigned>(index));
        w.u8(static_cast<unsigned>(g.material) & 0xFF);
    }

    w.u16(static_cast<unsigned>(materials.size()));
    for (const Material& m : materials)
    {
        w.text(m.name, 32);
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        const float specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        const float emissive[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (const float* colour : {ambient, diffuse, specular, emissive})
            for (int k = 0; k < 4; ++k)
                w.f32(colour[k]);
        w.f32(10.0f); // shininess
        w.f32(1.0f);  // transparency
        w.u8(0);      // mode
        w.text(m.texture, 128);
        w.text("", 128); // alpha map
    }
    return w.out;
}

bool Ms3dMesh::save(const std::string& path) const
{
    const std::vector<unsigned char> data = bytes();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // fclose comes first in the return below, so the file is closed even after a short write, and
    // a failure while flushing also counts.
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    return std::fclose(file) == 0 && written;
}
