// TextureSlots: loading, binding and sampler names of an object's textures.
#include "gengine/render/TextureSlots.h"

#include "gengine/render/DrawProtocol.h"

#include <cassert>

namespace GE
{

TextureSlots::TextureSlots(int diffuseSlotCount, bool hasSpecularUnit)
    : diffuseSlots(diffuseSlotCount), specularUnit(hasSpecularUnit)
{
    // The loops below run to this count over an array of maxDiffuseSlots names, and addTexture
    // starts from count - 1, which must not be negative.
    assert(diffuseSlots >= 1 && diffuseSlots <= maxDiffuseSlots);
}

void TextureSlots::setTexture(const std::string& path, int index)
{
    if (index < 0 || index >= diffuseSlots)
        return;
    diffuse[index] = loadTexture(path);
}

void TextureSlots::addTexture(const std::string& path)
{
    // Starting from the last slot makes it the one replaced when none is free: with three slots
    // and only slot 0 filled the loop picks 1, with all filled it stays 2.
    int slot = diffuseSlots - 1;
    for (int i = 0; i < diffuseSlots; ++i)
        if (diffuse[i] == 0)
        {
            slot = i;
            break;
        }
    diffuse[slot] = loadTexture(path);
}

void TextureSlots::setSpecularTexture(const std::string& path)
{
    specular = loadTexture(path);
}

void TextureSlots::setNoiseTexture(const std::string& path)
{
    noise = loadTexture(path);
}

void TextureSlots::clear()
{
    for (GLuint& name : diffuse)
        name = 0;
    specular = 0;
    noise = 0;
}

int TextureSlots::unitCount() const
{
    // The last 1 is the noise map, which takes a unit whether or not there is a specular one;
    // three diffuse slots with a specular unit give 5. end() relies on this matching what begin()
    // binds.
    return diffuseSlots + (specularUnit ? 1 : 0) + 1;
}

void TextureSlots::begin() const
{
    GLuint names[maxDiffuseSlots + 2] = {};
    int unit = 0;
    for (int i = 0; i < diffuseSlots; ++i)
        names[unit++] = diffuse[i];
    if (specularUnit)
        names[unit++] = specular;
    // Noise follows directly on whatever came before: with one diffuse slot it is on unit 2 with a
    // specular unit, on unit 1 without. setSamplers counts in the same order, so a change here
    // must be made there too.
    names[unit++] = noise;
    for (int i = 0; i < unit; ++i)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, names[i]);
    }
}

void TextureSlots::end() const
{
    for (int i = 0; i < unitCount(); ++i)
    {
        // Binding and disabling act on the active unit, so the unit is selected first.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

void TextureSlots::setSamplers(GLuint program) const
{
    int unit = 0;
    if (diffuseSlots == 1)
        setUniform(program, "texDiffuse", unit++);
    else
        for (int i = 0; i < diffuseSlots; ++i)
            setUniform(program, ("texDiffuse" + std::to_string(i)).c_str(), unit++);
    if (specularUnit)
        setUniform(program, "texSpec", unit++);
    setUniform(program, "texNoise", unit);
}

} // namespace GE
