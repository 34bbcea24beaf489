// NoiseTextures: tiling noise for the shaders.
//   noise.bmp        three independent tiling fBm fields in R, G and B
//                    (base periods of 4, 8 and 16 across the image)
//   perlin_noise.bmp three independent tiling fBm fields of the same scale
//                    (base period 4), for reading .rg as a direction
//   normal_noise.bmp a tiling normal map (xyz * 0.5 + 0.5) of a bumpy field
#pragma once

#include <string>

class NoiseTextures
{
public:
    static bool write(const std::string& folder);
};
