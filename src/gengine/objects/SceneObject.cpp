// GE::SceneObject: the test against the view being drawn.
#include "gengine/objects/SceneObject.h"

namespace GE
{

bool SceneObject::mayShow(const float centre[3], float radius) const
{
    // A hundredth more than the radius covers the float rounding between
    // the processor's chain and the one the driver multiplies out.
    return drawnVolume == nullptr ||
           drawnVolume->mayShow(centre[0], centre[1], centre[2], radius * 1.01 + 0.01);
}

} // namespace GE
