// StepOffset: the shader offset a body adds to at every step, and the same
// offset at any scene time without taking the steps. The sum is kept in
// single precision exactly as the steps build it, so a scene placed at a
// time shows the bits the running scene showed there.
#pragma once

#include <cstdint>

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
    // its share of the next. The cost does not grow with steps.
    void setSteps(double steps);

    float value() const { return sum + part; }

    // The single-precision sum of count additions of stepSize to 0, bit
    // for bit, in a few hundred additions whatever count is.
    static float sumOf(float stepSize, std::uint64_t count);

private:
    float size;
    float sum = 0.0f;
    float part = 0.0f;
};

} // namespace GE
