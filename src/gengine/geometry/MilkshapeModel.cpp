// GE::MilkshapeModel: fills a GE::Model from a MilkShape 3D file.
//
// The file is read section by section as its counts announce them, and
// parsed from memory with the format's fixed record strides. Counts and indices come from the file, so each is checked
// against the bytes left and the arrays filled before it is trusted: a file
// that fails any check leaves the model empty, as a bad magic does.
#include "gengine/geometry/MilkshapeModel.h"

#include "platform/FileBytes.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace GE
{

namespace
{
const char magic[] = "MS3D000000";
const std::size_t magicLength = 10;
const std::size_t headerLength = 14;
const std::size_t vertexRecordLength = 15;
const std::size_t triangleRecordLength = 70;
const std::size_t groupFixedLength = 36; // plus 2 bytes per triangle index
const std::size_t materialRecordLength = 361;
const std::size_t groupNameLength = 32;
const std::size_t textureNameOffset = 105;
const std::size_t textureNameLength = 128;
const std::int32_t firstVersion = 3;
const std::int32_t lastVersion = 4;
const std::size_t countLength = 2;
const std::size_t indexLength = 2;
const std::size_t maxCount = 0xFFFF;

float littleFloat(const unsigned char* at)
{
    const std::uint32_t bits = FileBytes::little32(at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void readFloats(const unsigned char* at, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = littleFloat(at + 4 * i);
}

// A forward-only view of the file buffer that refuses to step past its end.
class Cursor
{
public:
    Cursor(const unsigned char* begin, std::size_t length) : at(begin), left(length) {}

    // The next length bytes, or nullptr (and no movement) if fewer remain.
    const unsigned char* take(std::size_t length)
    {
        if (length > left)
            return nullptr;
        const unsigned char* start = at;
        at += length;
        left -= length;
        return start;
    }

    bool takeCount(std::uint16_t& count)
    {
        const unsigned char* bytes = take(2);
        if (bytes == nullptr)
            return false;
        count = FileBytes::little16(bytes);
        return true;
    }

    bool holds(std::size_t length) const { return length <= left; }

private:
    const unsigned char* at;
    std::size_t left;
};
} // namespace

const std::size_t MilkshapeModel::maxFileBytes =
    headerLength + 4 * countLength +
    maxCount * (vertexRecordLength + triangleRecordLength + groupFixedLength + materialRecordLength) +
    maxCount * maxCount * indexLength;

namespace
{
// Reads the header, vertices, triangles, groups and materials, each as the
// count before it announces, and nothing after them: the memory follows
// the model, not the file, which may be as large as the format allows.
// What a short file holds comes back for parse() to refuse; false if the
// file cannot be opened under the readers' policy or a read fails.
bool readSections(const char* path, std::vector<unsigned char>& bytes)
{
    std::size_t left = 0;
    const int file = FileBytes::openRegular(path, MilkshapeModel::maxFileBytes, left);
    if (file < 0)
        return false;
    bool failed = false;
    // Appends the next length bytes, or what is left of the file; true
    // when all of them were there.
    const auto take = [&](std::size_t length) {
        const std::size_t available = std::min(length, left);
        const std::size_t at = bytes.size();
        bytes.resize(at + available);
        failed = failed || !FileBytes::readExactly(file, bytes.data() + at, available);
        left -= available;
        return !failed && available == length;
    };
    std::uint16_t count = 0;
    const auto takeCount = [&]() {
        if (!take(countLength))
            return false;
        count = FileBytes::little16(bytes.data() + bytes.size() - countLength);
        return true;
    };
    bool whole = take(headerLength) && takeCount() && take(count * vertexRecordLength) && takeCount() &&
                 take(count * triangleRecordLength) && takeCount();
    const std::uint16_t groups = count;
    for (std::uint16_t group = 0; whole && group < groups; ++group)
        whole = take(1 + groupNameLength) && takeCount() && take(indexLength * std::size_t{count} + 1);
    if (whole && takeCount())
        take(count * materialRecordLength);
    ::close(file);
    return !failed;
}
} // namespace

MilkshapeModel::~MilkshapeModel() = default;

bool MilkshapeModel::load(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!readSections(path, bytes) || !parse(bytes.data(), bytes.size()))
        return false;

    loadMaterialTextures();
    return true;
}

bool MilkshapeModel::parse(const unsigned char* bytes, std::size_t size)
{
    clear();
    if (bytes == nullptr)
        return false;
    Cursor cursor(bytes, size);

    const unsigned char* header = cursor.take(headerLength);
    if (header == nullptr || std::memcmp(header, magic, magicLength) != 0)
        return false;
    const std::int32_t version = static_cast<std::int32_t>(FileBytes::little32(header + magicLength));
    if (version < firstVersion || version > lastVersion)
        return false;

    std::uint16_t count = 0;
    if (!cursor.takeCount(count) || !cursor.holds(count * vertexRecordLength))
        return false;
    vertexCount = count;
    vertices = count != 0 ? new Vertex[count] : nullptr;
    for (std::int32_t i = 0; i < vertexCount; ++i)
    {
        const unsigned char* record = cursor.take(vertexRecordLength);
        readFloats(record + 1, vertices[i].position, 3);
        vertices[i].boneId = static_cast<std::int8_t>(record[13]);
    }

    if (!cursor.takeCount(count) || !cursor.holds(count * triangleRecordLength))
    {
        clear();
        return false;
    }
    triangleCount = count;
    triangles = count != 0 ? new Triangle[count] : nullptr;
    for (std::int32_t i = 0; i < triangleCount; ++i)
    {
        const unsigned char* record = cursor.take(triangleRecordLength);
        Triangle& triangle = triangles[i];
        for (int corner = 0; corner < 3; ++corner)
        {
            const std::uint16_t index = FileBytes::little16(record + 2 + 2 * corner);
            if (index >= vertexCount)
            {
                clear();
                return false;
            }
            triangle.vertexIndices[corner] = index;
            readFloats(record + 8 + 12 * corner, triangle.normals[corner], 3);
            triangle.s[corner] = littleFloat(record + 44 + 4 * corner);
            // The file's t grows downwards; OpenGL's grows upwards.
            triangle.t[corner] = 1.0f - littleFloat(record + 56 + 4 * corner);
        }
    }

    // Each group needs at least its fixed part; checking that up front keeps
    // a huge count from allocating before the bytes run out.
    if (!cursor.takeCount(count) || !cursor.holds(count * groupFixedLength))
    {
        clear();
        return false;
    }
    meshCount = count;
    meshes = count != 0 ? new Mesh[count] : nullptr;
    for (std::int32_t i = 0; i < meshCount; ++i)
    {
        Mesh& mesh = meshes[i];
        std::uint16_t indexCount = 0;
        if (cursor.take(1 + groupNameLength) == nullptr || !cursor.takeCount(indexCount))
        {
            clear();
            return false;
        }
        const unsigned char* indexBytes = cursor.take(2 * std::size_t{indexCount});
        const unsigned char* materialByte = cursor.take(1);
        if (indexBytes == nullptr || materialByte == nullptr)
        {
            clear();
            return false;
        }
        mesh.triangleCount = indexCount;
        mesh.triangleIndices = indexCount != 0 ? new std::int32_t[indexCount] : nullptr;
        for (std::int32_t k = 0; k < mesh.triangleCount; ++k)
        {
            const std::uint16_t index = FileBytes::little16(indexBytes + 2 * k);
            if (index >= triangleCount)
            {
                clear();
                return false;
            }
            mesh.triangleIndices[k] = index;
        }
        mesh.materialIndex = static_cast<std::int8_t>(materialByte[0]);
    }

    if (!cursor.takeCount(count) || !cursor.holds(count * materialRecordLength))
    {
        clear();
        return false;
    }
    materialCount = count;
    materials = count != 0 ? new Material[count] : nullptr;
    for (std::int32_t i = 0; i < materialCount; ++i)
    {
        const unsigned char* record = cursor.take(materialRecordLength);
        Material& material = materials[i];
        readFloats(record + 32, material.ambientColor, 4);
        readFloats(record + 48, material.diffuseColor, 4);
        readFloats(record + 64, material.specularColor, 4);
        readFloats(record + 80, material.emissiveColor, 4);
        material.shininess = littleFloat(record + 96);
        // A name filling its whole field has no NUL; it ends with the field.
        const unsigned char* name = record + textureNameOffset;
        const void* nul = std::memchr(name, 0, textureNameLength);
        const std::size_t nameLength =
            nul != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - name)
                           : textureNameLength;
        material.textureFile = new char[nameLength + 1];
        std::memcpy(material.textureFile, name, nameLength);
        material.textureFile[nameLength] = '\0';
    }
    return true;
}

} // namespace GE
