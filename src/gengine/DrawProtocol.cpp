// DrawProtocol: shared texture, material and uniform steps of the draws.
#include "DrawProtocol.h"

#include "Engine.h"

namespace GE
{

void bindTextureUnits(const GLuint* names, int count)
{
    for (int i = 0; i < count; ++i)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, names[i]);
    }
}

// Needs the same count as bindTextureUnits: a smaller one leaves the higher units enabled for the
// next draw.
void unbindTextureUnits(int count)
{
    for (int i = 0; i < count; ++i)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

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
    // glUniform writes to the program in use, whatever program the lookup asks, so this one must
    // be bound first. An unknown name gives location -1, which OpenGL silently ignores.
    glUniform1i(glGetUniformLocation(program, name), value);
}

void setUniform(GLuint program, const char* name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

GLuint loadTexture(const std::string& path)
{
    const std::string copy = path;
    return Engine::instance().createTexture(copy, true);
}

int firstEmptySlot(const GLuint* slots, int count)
{
    for (int i = 0; i < count; ++i)
        if (slots[i] == 0)
            return i;
    // With every slot taken the last is chosen again: four full slots give 3. A count of 0 gives
    // -1.
    return count - 1;
}

void wrapCounter(unsigned int& count, float rate, double fullTurn)
{
    // At rate 0.5 and a turn of 360, count 719 gives 359.5 and stays; 720 gives 360 and becomes 1.
    if (static_cast<double>(count) * static_cast<double>(rate) >= fullTurn)
        count = 1;
}

} // namespace GE
