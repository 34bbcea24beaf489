// Feedback: what a draw call really emits, through OpenGL's feedback mode.
#pragma once

#include <array>
#include <functional>
#include <vector>

using Point = std::array<float, 3>;

// Runs draw in GL_3D feedback mode under an orthographic projection that
// maps eye coordinates in [-extent, extent] linearly to the window, with an
// identity modelview unless keepModelview is set. Returns every vertex of
// every emitted primitive, converted back to eye coordinates.
std::vector<Point> captureVertices(const std::function<void()>& draw, float extent,
                                   bool keepModelview = false);

// A vertex with the texture coordinates it carried.
struct TexturedPoint
{
    Point position;
    float s = 0.0f;
    float t = 0.0f;
};

// The same in GL_3D_COLOR_TEXTURE feedback mode, with the texture
// coordinates of unit 0.
std::vector<TexturedPoint> captureTexturedVertices(const std::function<void()>& draw, float extent,
                                                   bool keepModelview = false);

// The mean of the points.
Point centroid(const std::vector<Point>& points);
