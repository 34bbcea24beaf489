// DrawProtocol: the small steps every shaded scene object takes the same
// way: material, uniforms looked up by name on every draw (never cached),
// texture loads and the counter wrap. TextureSlots binds the units.
#pragma once

#include <GL/glew.h>

#include <string>

namespace GE
{

// Front material: the given ambient grey, white diffuse, shininess 10.
void setMaterial(float ambient);

void setUniform(GLuint program, const char* name, int value);
void setUniform(GLuint program, const char* name, float value);

// A mipmapped texture made from the file at path; an unreadable file ends
// the process.
GLuint loadTexture(const std::string& path);

// The counter wrap: once the exact product of the frame counter and the
// single-precision rate reaches a full turn, the counter starts again at 1.
void wrapCounter(unsigned int& count, float rate, double fullTurn = 360.0);

} // namespace GE
