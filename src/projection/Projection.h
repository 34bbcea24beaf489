// Projection: how a video frame covers the directions around the camera.
// Flat is the window's own perspective; equirect the whole sphere, 2:1,
// longitude across and latitude up; fisheye a square dome master, the
// view direction at its centre and the angle from it growing evenly with
// the distance from the centre out to the circle's edge at degrees / 2;
// dome a planetarium's dome master, angles growing the same way from the
// zenith at its centre, the front of the dome at its bottom edge, and the
// view direction tilt degrees above the front horizon.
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
        Fisheye,
        Dome
    };

    static constexpr double defaultFisheyeDegrees = 180.0;
    static constexpr double maxFisheyeDegrees = 360.0;
    // Seats in a level dome face the front and lean back: what they watch
    // best sits about 30° up the dome, not on its horizon (a neck held
    // level) nor at its zenith (a neck bent right back).
    static constexpr double defaultDomeTilt = 30.0;
    static constexpr double maxDomeTilt = 90.0;

    Projection() = default;
    Projection(Kind kind, double degrees = defaultFisheyeDegrees, double tilt = defaultDomeTilt);

    // "flat", "equirect", "fisheye" or "fisheye:DEGREES" (1 to 360),
    // "dome", "dome:DEGREES" or "dome:DEGREES:TILT" (0 to 90).
    static bool parse(const std::string& text, Projection& projection);
    // The words --help and the errors use.
    static const char* const forms;

    Kind kind() const { return shape; }
    double degrees() const { return fisheyeDegrees; }
    double tilt() const { return domeTilt; }
    // A square picture round one point: fisheye or dome.
    bool round() const { return shape == Kind::Fisheye || shape == Kind::Dome; }
    bool flat() const { return shape == Kind::Flat; }
    // The size a video gets without --size: flat keeps the file's.
    void defaultSize(int& width, int& height) const;
    // The option's word for it: "flat", "equirect", "fisheye:180",
    // "dome:180:30".
    std::string option() const;
    // "equirect", "fisheye 180°", "dome 180° tilted 30°".
    std::string describe() const;

    // The direction that pixel (x, y) of a width x height picture shows,
    // rows counted from the bottom, in the camera's frame; false outside
    // a fisheye's or dome's circle. Not for flat.
    bool direction(int x, int y, int width, int height, Direction& toward) const;

private:
    Kind shape = Kind::Flat;
    double fisheyeDegrees = defaultFisheyeDegrees;
    double domeTilt = defaultDomeTilt;
};

} // namespace Projections
