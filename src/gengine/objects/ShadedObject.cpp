// GE::ShadedObject: the setters every configured kind shares.
#include "gengine/objects/ShadedObject.h"

#include "gengine/render/DrawProtocol.h"

namespace GE
{

// Hands texture paths to the slots and a vertex and fragment pair to the shader. The derived
// kinds' draws then call useProgram between textures.begin() and textures.end().
void ShadedObject::setTexture(const std::string& path, int index)
{
    textures.setTexture(path, index);
}

void ShadedObject::addTexture(const std::string& path)
{
    textures.addTexture(path);
}

void ShadedObject::setSpecularTexture(const std::string& path)
{
    textures.setSpecularTexture(path);
}

void ShadedObject::setNoiseTexture(const std::string& path)
{
    textures.setNoiseTexture(path);
}

void ShadedObject::setShader(const std::string& vertexPath, const std::string& fragmentPath)
{
    shader.load(vertexPath.c_str(), fragmentPath.c_str());
}

GLuint ShadedObject::useProgram(float ambient) const
{
    setMaterial(ambient);
    // The program stays bound on return for the caller's uniforms and geometry; the caller unbinds
    // it afterwards.
    shader.bind();
    const GLuint program = shader.getProgram();
    textures.setSamplers(program);
    return program;
}

} // namespace GE
