// GE::Model: one triangle mesh in memory, drawn in immediate mode.
//
// Depends on the texture module only for material textures; drawing issues
// geometry and nothing else, so the owner's program, textures and
// transform apply unchanged.
#include "gengine/geometry/Model.h"

#include "gengine/render/Texture.h"

#include <GL/glew.h>

namespace GE
{

Model::~Model()
{
    clear();
}

void Model::clear()
{
    for (std::int32_t i = 0; i < meshCount; ++i)
        delete[] meshes[i].triangleIndices;
    for (std::int32_t i = 0; i < materialCount; ++i)
        delete[] materials[i].textureFile;
    delete[] meshes;
    meshes = nullptr;
    meshCount = 0;
    delete[] materials;
    materials = nullptr;
    materialCount = 0;
    delete[] triangles;
    triangles = nullptr;
    triangleCount = 0;
    delete[] vertices;
    vertices = nullptr;
    vertexCount = 0;
}

void Model::draw() const
{
    for (std::int32_t m = 0; m < meshCount; ++m)
    {
        const Mesh& mesh = meshes[m];
        glBegin(GL_TRIANGLES);
        for (std::int32_t i = 0; i < mesh.triangleCount; ++i)
        {
            const Triangle& triangle = triangles[mesh.triangleIndices[i]];
            for (int corner = 0; corner < 3; ++corner)
            {
                glNormal3fv(triangle.normals[corner]);
                glTexCoord2f(triangle.s[corner], triangle.t[corner]);
                glVertex3fv(vertices[triangle.vertexIndices[corner]].position);
            }
        }
        glEnd();
    }
}

void Model::loadMaterialTextures()
{
    for (std::int32_t i = 0; i < materialCount; ++i)
    {
        Material& material = materials[i];
        material.texture = 0;
        if (material.textureFile != nullptr && material.textureFile[0] != '\0')
            material.texture = createTexture(material.textureFile, true);
    }
}

} // namespace GE
