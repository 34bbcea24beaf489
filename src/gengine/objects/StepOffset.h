// StepOffset: the shader offset a body adds to at every step, and the same
// offset at any scene time without taking the steps. The sum is kept in
// single precision exactly as the steps build it, so a scene placed at a
// time shows the bits the running scene showed there.
#pragma once

#include <cstdint>
#include <vector>

namespace GE
{

class StepOffset
{
public:
    explicit StepOffset(float stepSize) : size(stepSize) {}

    void reset();
    // The value a long run leaves, put in directly.
    void set(float value);
    // One step of the running scene.
    void step();
    // The offset at steps steps from the start; a fraction of a step adds
    // its share of the next.
    void setSteps(double steps);

    float value() const { return sum + part; }

private:
    // Sums kept every this many steps, so a time reached again costs a
    // few thousand additions at most.
    static const std::uint64_t checkpointGap = 4096;

    float size;
    float sum = 0.0f;
    float part = 0.0f;
    std::vector<float> checkpoints; // the sum after k * checkpointGap steps
};

} // namespace GE
