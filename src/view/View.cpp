#include "view/View.h"

#include <algorithm>
#include <cmath>

double View::aspectRatio() const
{
    if (aspect > 0.0)
        return aspect;
    const int height = target.height > 0 ? target.height : 1;
    return static_cast<double>(target.width) / static_cast<double>(height);
}

void View::drawnUp(double out[3]) const
{
    const double sight[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
    const auto length = [](const double v[3]) {
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };
    // Within a millionth of a radian of the line of sight the look-at
    // camera's side vector is all rounding: the picture would spin or go
    // black. A sight along z itself takes +y.
    const double sceneNorth[3] = {0.0, 0.0, -1.0};
    const double sceneUp[3] = {0.0, 1.0, 0.0};
    for (const double* candidate : {static_cast<const double*>(up), sceneNorth, sceneUp})
    {
        const double side[3] = {sight[1] * candidate[2] - sight[2] * candidate[1],
                                sight[2] * candidate[0] - sight[0] * candidate[2],
                                sight[0] * candidate[1] - sight[1] * candidate[0]};
        if (length(side) > 1e-6 * length(sight) * length(candidate) || candidate == sceneUp)
        {
            std::copy(candidate, candidate + 3, out);
            return;
        }
    }
}
