// GE::Ship: a mesh that rides with the viewer, drawn at a fixed place in
// front of and below the eye however the camera flies.
#pragma once

#include "MilkshapeModel.h"
#include "Object.h"
#include "Shader.h"

#include <GL/glew.h>

namespace GE
{

class Ship : public Object
{
public:
    Ship();
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Ship();

    void draw() override;
    void update() override;
    void setTexture(const std::string& path, int index) override;
    void addTexture(const std::string& path) override;
    void setSpecularTexture(const std::string& path) override;
    void setNoiseTexture(const std::string& path) override;
    void setShader(const std::string& vertexPath, const std::string& fragmentPath) override;
    void getPosition(float& x, float& y, float& z) override;
    void init() override;

    const MilkshapeModel* getModel() const { return model; }

private:
    static const int diffuseSlots = 2;

    GLuint diffuse[diffuseSlots] = {};
    GLuint specular = 0;
    GLuint noise = 0;
    Shader shader;
    MilkshapeModel* model = nullptr;
};

// The inverse of a 4x4 column-major matrix through its cofactors; false
// (and out untouched) when the matrix is singular.
bool invertMatrix(const GLfloat m[16], GLfloat out[16]);

} // namespace GE
