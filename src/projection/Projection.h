// Projection: how a video frame covers the directions around the camera.
// Flat is the window's own perspective; equirect the whole sphere, 2:1,
// longitude across and latitude up; fisheye a square dome master, the
// view direction at its centre and the angle from it growing evenly with
// the distance from the centre out to the circle's edge at degrees / 2.
#pragma once

#include <string>

namespace Projections
{

struct Direction
{
    double x = 0.0; // right
    double y = 0.0; // up
    double z = 1.0; // forward
};

class Projection
{
public:
    enum class Kind
    {
        Flat,
        Equirect,
        Fisheye
    };

    static constexpr double defaultFisheyeDegrees = 180.0;
    static constexpr double maxFisheyeDegrees = 360.0;

    Projection() = default;
    Projection(Kind kind, double degrees = defaultFisheyeDegrees);

    // "flat", "equirect", "fisheye" or "fisheye:DEGREES" (1 to 360).
    static bool parse(const std::string& text, Projection& projection);
    // The words --help and the errors use.
    static const char* const forms;

    Kind kind() const { return shape; }
    double degrees() const { return fisheyeDegrees; }
    bool flat() const { return shape == Kind::Flat; }
    // The size a video gets without --size: flat keeps the file's.
    void defaultSize(int& width, int& height) const;
    // The option's word for it: "flat", "equirect", "fisheye:180".
    std::string option() const;
    // "equirect", "fisheye 180°".
    std::string describe() const;

    // The direction that pixel (x, y) of a width x height picture shows,
    // rows counted from the bottom, in the camera's frame; false outside
    // a fisheye's circle. Not for flat.
    bool direction(int x, int y, int width, int height, Direction& toward) const;

private:
    Kind shape = Kind::Flat;
    double fisheyeDegrees = defaultFisheyeDegrees;
};

} // namespace Projections
