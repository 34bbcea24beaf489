// RingModel: rings of vertices at a few radii, shared by both faces; each
// face's triangles carry their own normals and texture coordinates.
#include "RingModel.h"

#include "Ms3dMesh.h"

#include <cmath>
#include <vector>

// Builds a grid of vertices over an annulus, then covers every cell with two triangles per face
// and saves the mesh. The faces share positions but differ in normal and group. Both pass their
// corners in the same order and leave the winding to addTriangle. If inner equals outer, all
// triangles are degenerate and dropped.
bool RingModel::write(const std::string& path, float inner, float outer)
{
    const float twoPi = 6.28318531f;
    Ms3dMesh mesh;
    const int material = mesh.addMaterial("rings", "");
    const int upper = mesh.addGroup("upper", material);
    const int lower = mesh.addGroup("lower", material);

    std::vector<int> index;
    for (int k = 0; k < segments; ++k)
    {
        const float angle = twoPi * static_cast<float>(k) / segments;
        for (int i = 0; i <= radialSteps; ++i)
        {
            // With inner 14 and outer 28, the four steps give radii 14, 17.5, 21, 24.5 and 28.
            const float r = inner + (outer - inner) * static_cast<float>(i) / radialSteps;
            index.push_back(mesh.addVertex(Vec3{r * std::cos(angle), 0.0f, r * std::sin(angle)}));
        }
    }
    // Wrapping k closes the ring without a second row of vertices: k = 192 gives row 0. Each row
    // holds five entries, so (2, 3) is entry 13.
    const auto vertexAt = [&](int k, int i) { return index[static_cast<std::size_t>((k % segments) * (radialSteps + 1) + i)]; };

    for (int k = 0; k < segments; ++k)
        for (int i = 0; i < radialSteps; ++i)
        {
            const float s0 = static_cast<float>(i) / radialSteps;
            const float s1 = static_cast<float>(i + 1) / radialSteps;
            // t runs on to 1 at the last segment instead of wrapping to 0.
            const float t0 = static_cast<float>(k) / segments;
            const float t1 = static_cast<float>(k + 1) / segments;
            const int a = vertexAt(k, i);
            const int b = vertexAt(k, i + 1);
            const int c = vertexAt(k + 1, i + 1);
            const int d = vertexAt(k + 1, i);
            for (int face = 0; face < 2; ++face)
            {
                const Vec3 normal{0.0f, face == 0 ? 1.0f : -1.0f, 0.0f};
                const int group = face == 0 ? upper : lower;
                // In this order the triangle faces -Y, so addTriangle swaps it for the upper face
                // and keeps it for the lower.
                mesh.addTriangle(group, {a, b, c}, {{normal, s0, t0}, {normal, s1, t0}, {normal, s1, t1}});
                mesh.addTriangle(group, {a, c, d}, {{normal, s0, t0}, {normal, s1, t1}, {normal, s0, t1}});
            }
        }
    return mesh.save(path);
}
