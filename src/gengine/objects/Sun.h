// GE::Sun: the spinning body at the world origin and its translucent
// corona, each with its own program. It configures itself entirely.
#pragma once

#include "gengine/objects/SceneObject.h"
#include "placement/BodyPlacement.h"
#include "gengine/render/Shader.h"
#include "gengine/objects/StepOffset.h"
#include "gengine/render/TextureSlots.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace GE
{

class Sun : public SceneObject
{
public:
    Sun();
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Sun();

    void draw() override;
    void update() override;
    void wrapCount() override;
    void getPosition(float& x, float& y, float& z) override;
    void init() override;
    void setSceneTime(double steps) override;
    // In the sky of a date the Sun turns about its own pole by its
    // rotation elements instead of its counter, until an unplaced
    // placement hands it back; the counter and the surface's drift go on.
    void placeInSky(const BodyPlacement& placement) { sky = placement; }

    unsigned int getCount() const { return count; }
    // Puts the animation value where a long run leaves it, for tools that
    // show the look after hours without running them.
    void setOffset(float value) { offset.set(value); }
    // The radius of the body itself, inside its corona.
    static float getRadius();

private:
    GLUquadric* bodyQuadric = nullptr;
    GLUquadric* coronaQuadric = nullptr;
    TextureSlots textures{2, false}; // surface, spots, noise on units 0..2
    StepOffset offset;
    unsigned int count = 1;
    float countFraction = 0.0f; // 0 while running; set only by a placed time
    Shader shader;
    Shader coronaShader;
    BodyPlacement sky;
};

} // namespace GE
