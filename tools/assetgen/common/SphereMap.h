// SphereMap: where a texel of a GLU sphere's texture lands on the sphere.
//
// gluSphere puts s = 0..1 around its polar (Z) axis and t = 0 at the -Z
// pole, t = 1 at the +Z pole, with t linear in the polar angle. The bodies
// turn that axis onto their spin axis, so t is latitude and s longitude.
// Sampling noise at the 3D point (not at s, t) leaves no seam where s wraps
// and no pinching at the poles.
#pragma once

#include "Colour.h"
#include "Vec3.h"

#include <functional>
#include <vector>

class Image;

class SphereMap
{
public:
    // The unit vector for texture coordinates (s, t); +Z is the north pole.
    static Vec3 direction(float s, float t);

    // The same direction as the product of a factor of t (the row) and one
    // of s (the column), for callers that walk a grid and would otherwise
    // take the same sines again for every texel.
    struct Row
    {
        float ring = 0.0f; // radius of the latitude circle
        float z = 0.0f;
    };
    struct Column
    {
        float sinAround = 0.0f;
        float cosAround = 0.0f;
    };
    static Row row(float t);
    static Column column(float s);
    static Vec3 direction(Row row, Column column);
    // The column factor of every texel centre of a row width texels long.
    static std::vector<Column> columns(int width);
    // Latitude in radians, -pi/2 at t = 0.
    static float latitude(float t);
    // Maps are laid out as charts of their body: north up (t = 1), the
    // prime meridian in the middle column, 180 degrees west at s = 0 and
    // east longitude growing with s. The direction of a place given by its
    // east longitude and latitude in degrees, and a texel column's east
    // longitude in degrees.
    static Vec3 place(float eastLongitude, float latitude);
    static float eastLongitude(float s);
    // The east longitude and latitude in degrees of a direction.
    static void placeOf(Vec3 direction, float& eastLongitude, float& latitude);

    // Angle between two unit vectors, in radians.
    static float angleBetween(Vec3 a, Vec3 b);

    // Fills every texel with paint(direction, x, y), rows spread over the cores.
    static void paint(Image& image, const std::function<Colour(Vec3 direction, int x, int y)>& paint);
};
