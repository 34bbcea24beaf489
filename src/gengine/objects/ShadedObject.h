// GE::ShadedObject: the kinds the catalogue configures (Planet, Moon,
// Rings, Ship): texture slots and one program, filled through the setters.
//
// Their draws follow one protocol: textures.begin(); push and the kind's
// own transform; material, program and uniforms; the geometry; the program
// released and the matrix popped; textures.end().
#pragma once

#include "gengine/objects/SceneObject.h"
#include "gengine/render/Shader.h"
#include "gengine/render/TextureSlots.h"

namespace GE
{

class ShadedObject : public SceneObject
{
public:
    void setTexture(const std::string& path, int index) override;
    void addTexture(const std::string& path) override;
    void setSpecularTexture(const std::string& path) override;
    void setNoiseTexture(const std::string& path) override;
    void setShader(const std::string& vertexPath, const std::string& fragmentPath) override;

protected:
    ShadedObject(int diffuseSlots, bool specularUnit) : textures(diffuseSlots, specularUnit) {}
    ~ShadedObject() = default;

    // Material with the given ambient grey, the program bound, the samplers
    // set; returns the program for the kind's own uniforms.
    GLuint useProgram(float ambient) const;

    TextureSlots textures;
    Shader shader;
};

} // namespace GE
