// TextureSlots: the textures a drawn object samples, in unit order: its
// diffuse slots ascending, then the specular map (for kinds that have
// one), then the noise map. A name of 0 leaves its unit on the default
// texture.
#pragma once

#include <GL/glew.h>

#include <string>

namespace GE
{

class TextureSlots
{
public:
    static const int maxDiffuseSlots = 3;

    TextureSlots(int diffuseSlots, bool specularUnit);

    // Each loads its file with mipmaps; an unreadable file ends the process.
    // An index outside the diffuse slots loads nothing.
    void setTexture(const std::string& path, int index);
    // The first diffuse slot still 0, else the last one.
    void addTexture(const std::string& path);
    void setSpecularTexture(const std::string& path);
    void setNoiseTexture(const std::string& path);
    // Every name back to 0; the textures themselves stay allocated.
    void clear();

    // 2D texturing on and each name bound, unit by unit; the last unit
    // stays active. Texturing is switched per unit, on exactly the units
    // the draw uses: a single enable lands on whichever unit the previous
    // draw left active, and a single disable on the last unit would leave
    // that one on.
    void begin() const;
    // Texture 0 bound and 2D texturing off on every unit in ascending
    // order; the last unit stays active.
    void end() const;
    // Points each sampler of program at its unit: "texDiffuse" for a single
    // diffuse slot, else "texDiffuse0", "texDiffuse1", ...; "texSpec",
    // "texNoise".
    void setSamplers(GLuint program) const;

    int unitCount() const;
    GLuint getDiffuse(int index) const { return diffuse[index]; }
    GLuint getSpecular() const { return specular; }
    GLuint getNoise() const { return noise; }

private:
    GLuint diffuse[maxDiffuseSlots] = {};
    GLuint specular = 0;
    GLuint noise = 0;
    int diffuseSlots;
    bool specularUnit;
};

} // namespace GE
