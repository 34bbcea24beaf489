// GE::Background: the star sphere, always centred on the eye so the stars
// stay infinitely far away and only turn when the camera turns.
#pragma once

#include "Object.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace GE
{

class Background : public Object
{
public:
    Background();

    void draw() override;
    void update() override;
    void getPosition(float& x, float& y, float& z) override;
    void init() override;

private:
    GLUquadric* quadric = nullptr;
    GLuint diffuse = 0;
};

} // namespace GE
