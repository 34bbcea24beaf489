// NameLabels: greedy placement by importance, and the fade.
#include "screen/NameLabels.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace screen
{

namespace
{
const int gapPixels = 4; // between a disc's edge, or a point's glow, and its name
// A far body is a point of light a few pixels across with bloom round it;
// a name keeps this far from its centre at least.
const int pointReach = 4;
// Discs up to this radius are small enough that a name over them would
// hide the body; larger ones can carry a moon's name across them.
const double smallDisc = 12.0;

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

// How far from a body's centre its name keeps.
double reach(const NameCandidate& candidate)
{
    return std::max(candidate.discRadius, static_cast<double>(pointReach));
}

// The square a small body's point or disc takes on the screen.
NameRect pointRect(const NameCandidate& candidate)
{
    const int half = static_cast<int>(std::ceil(reach(candidate)));
    return {static_cast<int>(std::lround(candidate.x)) - half,
            static_cast<int>(std::lround(candidate.y)) - half, 2 * half + 1, 2 * half + 1};
}

// The rectangle grown by margin on every side.
NameRect grown(const NameRect& rect, int margin)
{
    return {rect.left - margin, rect.bottom - margin, rect.width + 2 * margin,
            rect.height + 2 * margin};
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

NameRect NameLabels::placeBeside(const NameCandidate& candidate, Side side)
{
    NameRect rect;
    const double offset = reach(candidate) + gapPixels;
    const int x = static_cast<int>(std::lround(candidate.x));
    const int y = static_cast<int>(std::lround(candidate.y));
    rect.left = x - candidate.textWidth / 2;
    rect.bottom = y - candidate.textHeight / 2;
    switch (side)
    {
    case Side::Right: rect.left = static_cast<int>(std::lround(candidate.x + offset)); break;
    case Side::Left:
        rect.left = static_cast<int>(std::lround(candidate.x - offset)) - candidate.textWidth;
        break;
    case Side::Above: rect.bottom = static_cast<int>(std::lround(candidate.y + offset)); break;
    case Side::Below:
        rect.bottom = static_cast<int>(std::lround(candidate.y - offset)) - candidate.textHeight;
        break;
    }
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

    // No name covers a small body, named or not.
    std::vector<const NameCandidate*> small;
    for (const NameCandidate& candidate : candidates)
        if (candidate.visible && candidate.discRadius <= smallDisc)
            small.push_back(&candidate);

    std::vector<PlacedName> placed;
    for (const NameCandidate* candidate : order)
    {
        const auto fits = [&](const NameRect& rect) {
            if (!onScreen(rect, windowWidth, windowHeight))
                return false;
            // Names keep a margin between them, so two never read as one.
            const NameRect apart = grown(rect, margin);
            const bool clearOfNames =
                std::none_of(placed.begin(), placed.end(),
                             [&](const PlacedName& other) { return apart.overlaps(other.rect); });
            const bool clearOfBodies =
                std::none_of(small.begin(), small.end(), [&](const NameCandidate* body) {
                    return body != candidate && rect.overlaps(pointRect(*body));
                });
            return clearOfNames && clearOfBodies;
        };
        // To the right of the body; where that is taken, to its left; a
        // disc that stands out also has room above and below it, where a
        // point's name would stack onto its neighbours' lines.
        const bool disc = candidate->discRadius > smallDisc;
        for (const Side side : {Side::Right, Side::Left, Side::Above, Side::Below})
        {
            if (!disc && (side == Side::Above || side == Side::Below))
                break;
            const NameRect rect = placeBeside(*candidate, side);
            if (fits(rect))
            {
                placed.push_back({candidate->body, rect});
                break;
            }
        }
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

void NameLabels::standAtOnce(const std::vector<PlacedName>& placed)
{
    states.clear();
    for (const PlacedName& name : placed)
        states[name.body] = {name, 1.0f};
    lastMs = -1;
}

void NameLabels::clear()
{
    states.clear();
    lastMs = -1;
}

} // namespace screen
