// Texture: a BMP file made into an OpenGL texture.
#pragma once

#include <string>

// The new texture's name, bound on the active unit: RGB, repeating in both
// directions, modulating; with mipmaps (built by GLU) or a single linear
// level. A file that cannot be read ends the process, silently, with code 1.
unsigned int createTexture(const std::string& path, bool mipmaps);
