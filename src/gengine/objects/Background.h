// GE::Background: the star sphere, always centred on the eye so the stars
// stay infinitely far away and only turn when the camera turns. It stands
// round the eye of the view being drawn, which it is handed once and reads
// at every draw.
#pragma once

#include "gengine/objects/SceneObject.h"
#include "view/View.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace GE
{

class Background : public SceneObject
{
public:
    explicit Background(const View& drawn);
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    void draw() override;
    void update() override;
    void getPosition(float& x, float& y, float& z) override;
    void init() override;

private:
    const View& drawn;
    GLUquadric* quadric = nullptr;
    GLuint diffuse = 0;
};

} // namespace GE
