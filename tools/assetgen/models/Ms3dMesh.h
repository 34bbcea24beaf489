// Ms3dMesh: a triangle mesh collected in memory and written as a MilkShape
// 3D file, version 4, in exactly the records the project's loader reads:
// 15-byte vertices, 70-byte triangles, groups, 361-byte materials.
#pragma once

#include "Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

class Ms3dMesh
{
public:
    // One corner of a triangle: its normal and texture coordinates as they
    // are drawn (t = 0 at the first row of the BMP). The file stores 1 - t,
    // since the loader flips t back when it reads.
    struct Corner
    {
        Vec3 normal;
        float s = 0.0f;
        float t = 0.0f;
    };

    int addVertex(Vec3 position);
    int addGroup(const std::string& name, int material);
    // A material without texture file when texture is empty.
    int addMaterial(const std::string& name, const std::string& texture);

    // Adds a triangle to a group, turning it round if needed so that its
    // front face (counter-clockwise) faces where the corner normals point.
    // Degenerate triangles are dropped.
    void addTriangle(int group, const int (&vertex)[3], const Corner (&corner)[3]);

    Vec3 position(int vertex) const { return vertices[static_cast<std::size_t>(vertex)]; }
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size()); }

    std::vector<unsigned char> bytes() const;
    bool save(const std::string& path) const;

private:
    struct Triangle
    {
        int vertex[3] = {};
        Corner corner[3];
        int group = 0;
    };
    struct Group
    {
        std::string name;
        int material = -1;
        std::vector<int> triangles;
    };
    struct Material
    {
        std::string name;
        std::string texture;
    };

    std::vector<Vec3> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<Material> materials;
};
