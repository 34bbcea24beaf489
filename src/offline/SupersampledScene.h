// SupersampledScene: another scene's frames smoothed (--supersample N):
// each frame is drawn N x N times, the picture moved by a share of a pixel
// each time so the draws fall on an even grid of N x N points in every
// pixel, and their mean is the frame: as fine as a frame drawn at N times
// the size and filtered down, and limbs and ring edges come out without
// their stair steps. Every draw is the whole picture with its bloom at the
// frame's own size, so the glow keeps its look.
#pragma once

#include "offline/FlightScene.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Flight
{

class SupersampledScene : public FlightScene
{
public:
    static const int maxFactor = 4;

    // frames of width x height from scene, factor 2 to maxFactor.
    SupersampledScene(FlightScene& scene, int width, int height, int factor);

    int bodyCount() const override { return inner.bodyCount(); }
    Point bodyPosition(int body, const SceneInstant& at) override
    {
        return inner.bodyPosition(body, at);
    }
    void showSky(double days) override { inner.showSky(days); }
    void draw(const FlightSample& sample, unsigned char* rgb) override;

private:
    FlightScene& inner;
    int factor;
    std::vector<unsigned char> one;     // a draw
    std::vector<std::uint32_t> sums;    // of every draw of the frame
};

} // namespace Flight
