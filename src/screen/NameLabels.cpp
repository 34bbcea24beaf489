// NameLabels: greedy placement by importance, and the fade.
#include "screen/NameLabels.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace screen
{

namespace
{
const int gapPixels = 4; // between a disc's edge and its name

const NameCandidate* findBody(const std::vector<NameCandidate>& candidates, int body)
{
    for (const NameCandidate& candidate : candidates)
        if (candidate.body == body)
            return &candidate;
    return nullptr;
}

// A moon is told apart from its planet once the gap between them on the
// screen is clear of the planet's disc by a margin; a planet behind the eye
// is no confusion.
bool apartFromPlanet(const NameCandidate& moon, const std::vector<NameCandidate>& candidates)
{
    if (moon.parent < 0)
        return true;
    const NameCandidate* planet = findBody(candidates, moon.parent);
    if (planet == nullptr || !planet->visible)
        return true;
    const double apart = std::hypot(moon.x - planet->x, moon.y - planet->y);
    return apart >= planet->discRadius + NameLabels::moonSeparation;
}

bool onScreen(const NameRect& rect, int windowWidth, int windowHeight)
{
    return rect.left >= 0 && rect.bottom >= 0 && rect.left + rect.width <= windowWidth &&
           rect.bottom + rect.height <= windowHeight;
}
} // namespace

bool NameRect::overlaps(const NameRect& other) const
{
    return left < other.left + other.width && other.left < left + width &&
           bottom < other.bottom + other.height && other.bottom < bottom + height;
}

NameRect NameLabels::placeBeside(const NameCandidate& candidate)
{
    NameRect rect;
    rect.left = static_cast<int>(std::lround(candidate.x + candidate.discRadius)) + gapPixels;
    rect.bottom = static_cast<int>(std::lround(candidate.y)) - candidate.textHeight / 2;
    rect.width = candidate.textWidth;
    rect.height = candidate.textHeight;
    return rect;
}

std::vector<PlacedName> NameLabels::declutter(const std::vector<NameCandidate>& candidates,
                                              int windowWidth, int windowHeight)
{
    std::vector<const NameCandidate*> order;
    for (const NameCandidate& candidate : candidates)
        if (candidate.visible && apartFromPlanet(candidate, candidates))
            order.push_back(&candidate);
    // Larger-looking first; equal ones in scene order, so the choice never
    // flickers between two names of the same size.
    std::stable_sort(order.begin(), order.end(),
                     [](const NameCandidate* a, const NameCandidate* b) {
                         return a->angularSize > b->angularSize;
                     });

    std::vector<PlacedName> placed;
    for (const NameCandidate* candidate : order)
    {
        const NameRect rect = placeBeside(*candidate);
        if (!onScreen(rect, windowWidth, windowHeight))
            continue;
        const bool free = std::none_of(placed.begin(), placed.end(), [&](const PlacedName& other) {
            return rect.overlaps(other.rect);
        });
        if (free)
            placed.push_back({candidate->body, rect});
    }
    return placed;
}

void NameLabels::step(const std::vector<PlacedName>& placed, int nowMs)
{
    const int elapsed = lastMs < 0 ? 0 : std::max(0, nowMs - lastMs);
    lastMs = nowMs;
    const float change = static_cast<float>(elapsed) / static_cast<float>(fadeMs);

    std::set<int> standing;
    for (const PlacedName& name : placed)
    {
        standing.insert(name.body);
        states[name.body].name = name;
    }

    for (auto it = states.begin(); it != states.end();)
    {
        State& state = it->second;
        if (standing.count(it->first) != 0)
        {
            state.opacity = std::min(1.0f, state.opacity + change);
            ++it;
            continue;
        }
        state.opacity = std::max(0.0f, state.opacity - change);
        if (state.opacity <= 0.0f)
            it = states.erase(it);
        else
            ++it;
    }
}

std::vector<NameLabels::Shown> NameLabels::shown() const
{
    std::vector<Shown> names;
    for (const auto& entry : states)
        if (entry.second.opacity > 0.0f)
            names.push_back({entry.second.name, entry.second.opacity});
    return names;
}

void NameLabels::clear()
{
    states.clear();
    lastMs = -1;
}

} // namespace screen
