// SphereBlur: a smoothing of a field laid out as a sphere map (rows are
// latitudes, columns wrap in longitude), as wide on the ground everywhere:
// rows nearer a pole average over more columns, since theirs are narrower.
#pragma once

#include <vector>

class SphereBlur
{
public:
    // Three box passes each way, close to a Gaussian of the given radius in
    // texels at the equator; the field is width * height values, row by row.
    static std::vector<float> apply(const std::vector<float>& field, int width, int height, float radius);
};
