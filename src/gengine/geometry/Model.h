// GE::Model: one triangle mesh held in memory, drawn in immediate mode.
//
// The owner binds its program and textures and sets its transform before
// calling draw; the model itself touches no material, colour, texture or
// matrix state.
#pragma once

#include <cstdint>

namespace GE
{

struct Mesh
{
    std::int32_t materialIndex = 0;
    std::int32_t triangleCount = 0;
    std::int32_t* triangleIndices = nullptr;
};

struct Material
{
    float ambientColor[4] = {};
    float diffuseColor[4] = {};
    float specularColor[4] = {};
    float emissiveColor[4] = {};
    float shininess = 0.0f;
    unsigned int texture = 0;
    char* textureFile = nullptr;
};

struct Triangle
{
    float normals[3][3] = {};
    float s[3] = {};
    float t[3] = {}; // already flipped: 1 - the stored value
    std::int32_t vertexIndices[3] = {};
};

struct Vertex
{
    std::int8_t boneId = 0;
    float position[3] = {};
};

class Model
{
public:
    Model() = default;
    virtual ~Model();
    virtual bool load(const char* path) = 0;

    void draw() const;
    void loadMaterialTextures();

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

protected:
    // Frees every array and string and sets the counts back to 0.
    void clear();

public:
    std::int32_t meshCount = 0;
    Mesh* meshes = nullptr;
    std::int32_t materialCount = 0;
    Material* materials = nullptr;
    std::int32_t triangleCount = 0;
    Triangle* triangles = nullptr;
    std::int32_t vertexCount = 0;
    Vertex* vertices = nullptr;
};

} // namespace GE
