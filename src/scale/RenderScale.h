// RenderScale: the share of the window's width and height the scene is
// drawn at, and the sizes of the render targets that follow from it.
//
// At 1 the targets are exactly the window and half of it. Below 1 the scene
// target shrinks with the scale and the bloom targets stay half of it; the
// last pass brings the picture up to the window.
#pragma once

#include <string>

struct TargetSizes
{
    int sceneWidth;
    int sceneHeight;
    int bloomWidth;
    int bloomHeight;
};

class RenderScale
{
public:
    static constexpr float lowest = 0.25f;
    static constexpr float highest = 1.0f;

    // The render targets for a window at a scale. A side never falls below
    // one pixel while the window's own side is at least one.
    static TargetSizes targets(int windowWidth, int windowHeight, float scale);

    // A scale as the command line takes it: a decimal number from lowest to
    // highest ("0.5", "1", ".75"), or "auto". False for anything else.
    static bool parse(const std::string& text, float& scale, bool& automatic);

    // The next rung of the ladder below or above a scale, or the scale
    // itself at the ends (floor: the lowest rung allowed).
    static float stepDown(float scale, float floor = lowest);
    static float stepUp(float scale);

    // "0.6", "0.85": the scale as the status line shows it.
    static std::string label(float scale);
};
