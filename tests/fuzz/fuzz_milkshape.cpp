// Fuzz target: the MilkShape 3D parser over arbitrary bytes. An accepted
// model must be safe to draw; a refused one must be empty.
#include "gengine/geometry/MilkshapeModel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Walks the model exactly as draw does, reading every value it would issue.
void walkLikeDraw(const GE::Model& model)
{
    float sum = 0.0f;
    for (std::int32_t m = 0; m < model.meshCount; ++m)
    {
        const GE::Mesh& mesh = model.meshes[m];
        check(mesh.triangleCount >= 0);
        for (std::int32_t i = 0; i < mesh.triangleCount; ++i)
        {
            const std::int32_t index = mesh.triangleIndices[i];
            check(index >= 0 && index < model.triangleCount);
            const GE::Triangle& triangle = model.triangles[index];
            for (int corner = 0; corner < 3; ++corner)
            {
                const std::int32_t vertex = triangle.vertexIndices[corner];
                check(vertex >= 0 && vertex < model.vertexCount);
                sum += triangle.normals[corner][0] + triangle.s[corner] + triangle.t[corner] +
                       model.vertices[vertex].position[2];
            }
        }
    }
    for (std::int32_t i = 0; i < model.materialCount; ++i)
        check(model.materials[i].textureFile != nullptr &&
              std::strlen(model.materials[i].textureFile) <= 128);
    volatile float sink = sum;
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GE::MilkshapeModel model;
    if (model.parse(data, size))
        walkLikeDraw(model);
    else
        check(model.vertexCount == 0 && model.vertices == nullptr && model.triangleCount == 0 &&
              model.triangles == nullptr && model.meshCount == 0 && model.meshes == nullptr &&
              model.materialCount == 0 && model.materials == nullptr);
    return 0;
}
