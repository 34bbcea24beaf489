// SupersampledScene: the sums of N x N bytes fit 32 bits many times over;
// the mean is rounded to the nearest level.
#include "offline/SupersampledScene.h"

#include <algorithm>

namespace Flight
{

SupersampledScene::SupersampledScene(FlightScene& scene, int width, int height, int factorValue)
    : inner(scene), factor(factorValue),
      one(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3),
      sums(one.size())
{
}

void SupersampledScene::draw(const FlightSample& sample, unsigned char* rgb)
{
    std::fill(sums.begin(), sums.end(), 0u);
    FlightSample moved = sample;
    for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i)
        {
            moved.jitter[0] = (i + 0.5) / factor - 0.5;
            moved.jitter[1] = (j + 0.5) / factor - 0.5;
            inner.draw(moved, one.data());
            for (std::size_t k = 0; k < one.size(); ++k)
                sums[k] += one[k];
        }
    const std::uint32_t draws = static_cast<std::uint32_t>(factor * factor);
    for (std::size_t k = 0; k < sums.size(); ++k)
        rgb[k] = static_cast<unsigned char>((sums[k] + draws / 2) / draws);
}

} // namespace Flight
