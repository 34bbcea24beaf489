// GE::Planet: a textured, shaded GLU sphere on a flat orbit about the Sun,
// leaning by its axial tilt and spinning one degree per frame.
#pragma once

#include "Object.h"
#include "Shader.h"
#include "matrix.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace GE
{

class Planet : public Object
{
public:
    Planet(float radius, float orbitDistance, float orbitSpeed, float axialTilt);
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Planet();

    void draw() override;
    void update() override;
    void wrapCount() override;
    void setTexture(const std::string& path, int index) override;
    void addTexture(const std::string& path) override;
    void setSpecularTexture(const std::string& path) override;
    void setNoiseTexture(const std::string& path) override;
    void setShader(const std::string& vertexPath, const std::string& fragmentPath) override;
    void getPosition(float& x, float& y, float& z) override;
    void init() override;

    unsigned int getCount() const { return count; }
    float getRadius() const { return radius; }
    float getOrbitDistance() const { return orbitDistance; }
    float getOrbitSpeed() const { return orbitSpeed; }
    float getAxialTilt() const { return axialTilt; }

private:
    static const int diffuseSlots = 3;

    GLUquadric* quadric = nullptr;
    GLuint diffuse[diffuseSlots] = {};
    GLuint specular = 0;
    GLuint noise = 0;
    Shader shader;
    unsigned int count = 1;
    float offset = 0.0f;
    float radius = 0.0f;
    float orbitDistance = 0.0f; // negative: starts on the far side
    float orbitSpeed = 0.0f;    // orbital degrees per frame
    float axialTilt = 0.0f;     // degrees about X
    float position[3] = {};
    Matrix orbitMatrix{4, 4};
};

} // namespace GE
