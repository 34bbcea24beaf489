// Colour: an RGB triple in [0, 1] (display-referred; the shaders decode it).
#pragma once

#include <algorithm>

// Arithmetic works channel by channel and does not clamp, so sums such as overlapping stars may
// pass 1 until Image::toByte clamps them on saving.
struct Colour
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour operator*(Colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Colour operator*(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Colour mix(Colour a, Colour b, float t) { return a * (1.0f - t) + b * t; }
inline Colour grey(float v) { return {v, v, v}; }

inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
inline float smoothstep(float edge0, float edge1, float x)
{
    // The edges must differ, since their gap divides; with edges -0.3 and 0.3, x = 0 gives t = 0.5
    // and returns 0.5.
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
