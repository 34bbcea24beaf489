// DrawProtocol: the steps every shaded scene object takes the same way.
//
// A draw binds its textures to consecutive units, pushes its transform,
// sets the material, binds its program and sets uniforms looked up by name
// (never cached), emits geometry, then undoes all of it in reverse order.
#pragma once

#include <GL/glew.h>

#include <string>

namespace GE
{

// Switches 2D texturing on and binds names[0..count) on units 0..count-1
// (name 0 binds the default texture). Leaves the last unit active.
//
// Texturing is switched per unit, on exactly the units the draw uses: a
// single enable lands on whichever unit the previous draw left active, and
// a single disable on the last unit would leave that one on.
void bindTextureUnits(const GLuint* names, int count);
// Binds texture 0 and switches 2D texturing off on units 0..count-1 in
// ascending order; the last unit stays active.
void unbindTextureUnits(int count);

// Front material: the given ambient grey, white diffuse, shininess 10.
void setMaterial(float ambient);

void setUniform(GLuint program, const char* name, int value);
void setUniform(GLuint program, const char* name, float value);

// A texture made by the engine from path, mipmapped; an unreadable file
// ends the process.
GLuint loadTexture(const std::string& path);

// The diffuse slot addTexture fills: the first holding 0, else the last.
int firstEmptySlot(const GLuint* slots, int count);

// The counter wrap: once the exact product of the frame counter and the
// single-precision rate reaches a full turn, the counter starts again at 1.
void wrapCounter(unsigned int& count, float rate, double fullTurn = 360.0);

} // namespace GE
