// DrawProtocol: shared texture, material and uniform steps of the draws.
#include "gengine/render/DrawProtocol.h"

#include "gengine/render/Texture.h"

namespace GE
{

void setMaterial(float ambient)
{
    // Alpha 1, as OpenGL's own default material has.
    const GLfloat ambientColour[4] = {ambient, ambient, ambient, 1.0f};
    const GLfloat diffuseColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambientColour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuseColour);
    glMaterialf(GL_FRONT, GL_SHININESS, 10.0f);
}

void setUniform(GLuint program, const char* name, int value)
{
    glUniform1i(glGetUniformLocation(program, name), value);
}

void setUniform(GLuint program, const char* name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

GLuint loadTexture(const std::string& path)
{
    return createTexture(path, true);
}

void wrapCounter(unsigned int& count, float rate, double fullTurn)
{
    if (static_cast<double>(count) * static_cast<double>(rate) >= fullTurn)
        count = 1;
}

} // namespace GE
