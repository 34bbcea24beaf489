// RenderScale: the rungs grow by about a fifth in pixel count each, so a
// step is felt in the frame time and seen in the picture about equally
// anywhere on the ladder.
#include "scale/RenderScale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
const float rungs[] = {0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.6f, 0.7f, 0.85f, 1.0f};

int scaledSide(int side, float scale)
{
    if (scale >= RenderScale::highest || side <= 1)
        return side;
    const long scaled = std::lround(static_cast<double>(side) * scale);
    return scaled < 1 ? 1 : static_cast<int>(scaled);
}

// A small tolerance, so a scale read as 0.6 sits on the 0.6 rung.
const float tolerance = 0.001f;
} // namespace

TargetSizes RenderScale::targets(int windowWidth, int windowHeight, float scale)
{
    TargetSizes sizes;
    sizes.sceneWidth = scaledSide(windowWidth, scale);
    sizes.sceneHeight = scaledSide(windowHeight, scale);
    sizes.bloomWidth = sizes.sceneWidth / 2;
    sizes.bloomHeight = sizes.sceneHeight / 2;
    return sizes;
}

bool RenderScale::parse(const std::string& text, float& scale, bool& automatic)
{
    if (text == "auto")
    {
        automatic = true;
        scale = highest;
        return true;
    }
    // Digits and at most one point, so that "inf", "1e0", "0x1" and blanks
    // are refused rather than read by strtod.
    int points = 0;
    int digits = 0;
    for (const char c : text)
    {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    if (digits == 0 || points > 1 || text.size() > 8)
        return false;
    const float value = std::strtof(text.c_str(), nullptr);
    if (value < lowest || value > highest)
        return false;
    automatic = false;
    scale = value;
    return true;
}

float RenderScale::stepDown(float scale, float floor)
{
    float below = scale;
    for (const float rung : rungs)
    {
        if (rung < scale - tolerance && rung >= floor - tolerance)
            below = rung;
    }
    return below;
}

float RenderScale::stepUp(float scale)
{
    for (const float rung : rungs)
    {
        if (rung > scale + tolerance)
            return rung;
    }
    return scale;
}

std::string RenderScale::label(float scale)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(scale));
    std::string shown = text;
    while (shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.')
        shown.pop_back();
    return shown;
}
