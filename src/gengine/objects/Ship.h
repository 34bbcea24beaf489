// GE::Ship: a mesh that rides with the viewer, drawn at a fixed place in
// front of and below the eye however the camera flies.
#pragma once

#include "gengine/geometry/MilkshapeModel.h"
#include "gengine/objects/ShadedObject.h"

#include <GL/glew.h>

namespace GE
{

class Ship : public ShadedObject
{
public:
    Ship();
    // Releases what the object made for itself; scene objects live until
    // the process ends, but tests make and drop them.
    ~Ship();

    void draw() override;
    void update() override;
    void getPosition(float& x, float& y, float& z) override;
    void init() override;
    // How far from the eye the ship reaches, riding in front of it.
    static float reach();

    const MilkshapeModel* getModel() const { return model; }

private:
    // textures: two diffuse slots, specular and noise on units 0..3
    MilkshapeModel* model = nullptr;
};

} // namespace GE
