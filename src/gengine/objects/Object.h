// GE::Object: the abstract base of everything the scene draws.
//
// The engine knows scene objects only through these virtual operations.
// Setters that a kind does not override are silently ignored. Objects live
// until the process ends, so there is deliberately no virtual destructor.
// It holds no data: what the kinds share beyond these operations is
// GE::SceneObject's.
#pragma once

#include "gengine/matrix.h"

#include <string>

namespace GE
{

class Object
{
public:
    virtual void draw() = 0;
    virtual void update() = 0;
    virtual void setTexture(const std::string& path, int index);
    virtual void addTexture(const std::string& path);
    virtual void setSpecularTexture(const std::string& path);
    virtual void setNoiseTexture(const std::string& path);
    virtual void setShader(const std::string& vertexPath, const std::string& fragmentPath);
    virtual void getPosition(float& x, float& y, float& z) = 0;
    // m := m x R, R being the rotation glRotatef(angle, x, y, z) applies.
    virtual void rotate(Matrix& m, float angle, float x, float y, float z);
    // m := m x T, T being the translation glTranslatef(x, y, z) applies.
    virtual void translate(Matrix& m, float x, float y, float z);
    virtual void init() = 0;

protected:
    Object() = default;
    ~Object() = default;
};

// The steps rotate and translate apply, for code that follows a body's
// chain without being the body.
void rotateMatrix(Matrix& m, float angle, float x, float y, float z);
void translateMatrix(Matrix& m, float x, float y, float z);

} // namespace GE
