// StepOffset: the checkpoints grow only as far as a placed time needs.
#include "gengine/objects/StepOffset.h"

#include <cmath>

namespace GE
{

void StepOffset::reset()
{
    sum = 0.0f;
    part = 0.0f;
}

void StepOffset::set(float value)
{
    sum = value;
    part = 0.0f;
}

void StepOffset::step()
{
    sum += size;
}

void StepOffset::setSteps(double steps)
{
    const double whole = std::floor(steps);
    const std::uint64_t count = static_cast<std::uint64_t>(whole);
    const std::size_t checkpoint = static_cast<std::size_t>(count / checkpointGap);
    if (checkpoints.empty())
        checkpoints.push_back(0.0f);
    while (checkpoints.size() <= checkpoint)
    {
        float next = checkpoints.back();
        for (std::uint64_t i = 0; i < checkpointGap; ++i)
            next += size;
        checkpoints.push_back(next);
    }
    sum = checkpoints[checkpoint];
    for (std::uint64_t i = checkpoint * checkpointGap; i < count; ++i)
        sum += size;
    part = static_cast<float>(steps - whole) * size;
}

} // namespace GE
