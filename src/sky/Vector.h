// Sky::Vector: a direction or a place in the sky's frame, the ecliptic
// and equinox of J2000 (x to the equinox, z to the ecliptic's north).
#pragma once

#include <cmath>

namespace Sky
{

struct Vector
{
    double x = 0.0, y = 0.0, z = 0.0;

    Vector operator+(const Vector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector operator-(const Vector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const Vector& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector cross(const Vector& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double length() const { return std::sqrt(dot(*this)); }
    Vector unit() const { return *this * (1.0 / length()); }

    // Longitude (0 to 360) and latitude in degrees.
    double longitude() const
    {
        const double l = std::atan2(y, x) * 180.0 / M_PI;
        return l < 0.0 ? l + 360.0 : l;
    }
    double latitude() const { return std::asin(z / length()) * 180.0 / M_PI; }

    // The point at that longitude and latitude (degrees) and distance.
    static Vector spherical(double longitudeDegrees, double latitudeDegrees, double distance)
    {
        const double l = longitudeDegrees * M_PI / 180.0, b = latitudeDegrees * M_PI / 180.0;
        return {distance * std::cos(b) * std::cos(l), distance * std::cos(b) * std::sin(l),
                distance * std::sin(b)};
    }
};

} // namespace Sky
