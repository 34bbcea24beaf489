// GE::Object: the do-nothing setters and the processor-side transforms.
#include "gengine/objects/Object.h"

#include <cmath>

namespace GE
{

// Gives scene objects empty default setters and the matrix steps for following a transform chain
// on the processor. The members rotate and translate only forward to the free functions, so a body
// and outside code get the same arithmetic.
void Object::setTexture(const std::string&, int) {}
void Object::addTexture(const std::string&) {}
void Object::setSpecularTexture(const std::string&) {}
void Object::setNoiseTexture(const std::string&) {}
void Object::setShader(const std::string&, const std::string&) {}

void Object::rotate(Matrix& m, float angle, float x, float y, float z)
{
    rotateMatrix(m, angle, x, y, z);
}

void Object::translate(Matrix& m, float x, float y, float z)
{
    translateMatrix(m, x, y, z);
}

void rotateMatrix(Matrix& m, float angle, float x, float y, float z)
{
    // The same single-precision pi that the rest of the scene's angles use.
    const float theta = angle * 3.1415925f / 180.0f;
    // The axis need not have unit length: (0, 2, 0) becomes (0, 1, 0).
    const float length = std::sqrt(x * x + y * y + z * z);
    const float ux = x / length;
    const float uy = y / length;
    const float uz = z / length;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float k = 1.0f - c;

    // Starts as identity, so only the 3x3 block needs filling. A turn of 90 degrees about +y gives
    // r[2][0] = -1, taking +x to -z.
    Matrix r(4, 4);
    r[0][0] = ux * ux * k + c;
    r[0][1] = ux * uy * k - uz * s;
    r[0][2] = ux * uz * k + uy * s;
    r[1][0] = uy * ux * k + uz * s;
    r[1][1] = uy * uy * k + c;
    r[1][2] = uy * uz * k - ux * s;
    r[2][0] = uz * ux * k - uy * s;
    r[2][1] = uz * uy * k + ux * s;
    r[2][2] = uz * uz * k + c;
    m.multiply(r);
}

void translateMatrix(Matrix& m, float x, float y, float z)
{
    Matrix t(4, 4);
    t[0][3] = x;
    t[1][3] = y;
    t[2][3] = z;
    m.multiply(t);
}

} // namespace GE
