// BodyPlacement: the axes as the columns of a matrix, with the centre as
// its translation.
#include "placement/BodyPlacement.h"

namespace
{
void columns(const float x[3], const float y[3], const float z[3], const float origin[3],
             float matrix[16])
{
    const float* axes[4] = {x, y, z, origin};
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
            matrix[4 * c + r] = axes[c][r];
        matrix[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

void eastOf(const BodyPlacement& b, float sign, float east[3])
{
    const float* p = b.pole;
    const float* m = b.meridian;
    east[0] = sign * (p[1] * m[2] - p[2] * m[1]);
    east[1] = sign * (p[2] * m[0] - p[0] * m[2]);
    east[2] = sign * (p[0] * m[1] - p[1] * m[0]);
}
} // namespace

void BodyPlacement::sphereAxes(float matrix[16]) const
{
    float east[3];
    eastOf(*this, 1.0f, east);
    const float antimeridian[3] = {-meridian[0], -meridian[1], -meridian[2]};
    columns(east, antimeridian, pole, centre, matrix);
}

void BodyPlacement::ringAxes(float matrix[16]) const
{
    float west[3];
    eastOf(*this, -1.0f, west);
    columns(meridian, pole, west, centre, matrix);
}
