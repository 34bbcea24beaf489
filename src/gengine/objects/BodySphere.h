// BodySphere: the Sun, the planets and the moons as the spheres they are
// drawn as, where they stand now. The background, rings and ship are no
// spheres.
#pragma once

#include "gengine/objects/Object.h"
#include "gengine/objects/SceneTable.h"

#include <vector>

namespace GE
{

struct BodySphere
{
    int index = -1;
    BodyKind kind = BodyKind::Planet;
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;

    // The spheres of `objects` (the scene in list order).
    static std::vector<BodySphere> of(const std::vector<Object*>& objects);
};

} // namespace GE
