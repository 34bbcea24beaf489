// ViewVolume: which spheres a view may show. One row per place a sphere can
// stand against the six planes, each just inside and just outside.
#include "view/View.h"
#include "view/ViewVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// 45 degrees high, twice as wide as high, looking down -z from the origin.
View forward()
{
    View view;
    view.aspect = 2.0;
    return view;
}

TEST(ViewVolume, SpheresAgainstTheSixPlanes)
{
    const double pi = 3.14159265358979323846;
    const double tanY = std::tan(22.5 * pi / 180.0);
    const double tanX = 2.0 * tanY;
    // How far a sphere's centre 100 ahead stands beyond a side plane, for
    // a centre off the axis by `off` at the plane's half angle.
    const auto beyond = [](double off, double tangent) {
        const double angle = std::atan(tangent);
        return off * std::cos(angle) - 100.0 * std::sin(angle);
    };
    struct Case
    {
        const char* what;
        double x, y, z, radius;
        bool shows;
    };
    const double top = 100.0 * tanY + 5.0; // 5 above the top edge at 100 ahead
    const double right = 100.0 * tanX + 5.0;
    const Case cases[] = {
        {"straight ahead", 0.0, 0.0, -100.0, 1.0, true},
        {"behind the eye", 0.0, 0.0, 100.0, 1.0, false},
        {"round the eye", 0.0, 0.0, 5.0, 10.0, true},
        {"in front of the near plane", 0.0, 0.0, -0.5, 0.4, false},
        {"reaching past the near plane", 0.0, 0.0, -0.5, 0.6, true},
        {"beyond the far plane", 0.0, 0.0, -10002.0, 1.0, false},
        {"reaching back over the far plane", 0.0, 0.0, -10002.0, 3.0, true},
        {"above, clear of the top", 0.0, top, -100.0, beyond(top, tanY) - 0.01, false},
        {"above, touching the top", 0.0, top, -100.0, beyond(top, tanY) + 0.01, true},
        {"below, clear of the bottom", 0.0, -top, -100.0, beyond(top, tanY) - 0.01, false},
        {"right, clear of the side", right, 0.0, -100.0, beyond(right, tanX) - 0.01, false},
        {"right, touching the side", right, 0.0, -100.0, beyond(right, tanX) + 0.01, true},
        {"left, clear of the side", -right, 0.0, -100.0, beyond(right, tanX) - 0.01, false},
        // Inside the wide view across, outside a square one: the aspect counts.
        {"wide of the height, inside the width", top, 0.0, -100.0, 1.0, true},
    };
    const ViewVolume volume(forward());
    for (const Case& c : cases)
        EXPECT_EQ(volume.mayShow(c.x, c.y, c.z, c.radius), c.shows) << c.what;
}

TEST(ViewVolume, FollowsTheEyeTheDirectionAndTheUp)
{
    // From (100, 0, 0) towards the origin, the head towards +z: what stood
    // straight ahead now stands behind, and up is +z.
    View view = forward();
    view.eye[0] = 100.0;
    view.centre[2] = 0.0;
    view.up[1] = 0.0;
    view.up[2] = 1.0;
    view.aspect = 1.0;
    const ViewVolume volume(view);
    EXPECT_TRUE(volume.mayShow(0.0, 0.0, 0.0, 1.0));
    EXPECT_FALSE(volume.mayShow(200.0, 0.0, 0.0, 1.0)) << "behind the eye";
    EXPECT_FALSE(volume.mayShow(0.0, 0.0, 60.0, 1.0)) << "above the top edge, up being +z";
    EXPECT_TRUE(volume.mayShow(0.0, 0.0, 30.0, 1.0)) << "below it";
}

TEST(ViewVolume, AViewAlongItsUpIsBuiltOnTheUpItIsDrawnWith)
{
    // Straight down on the origin from (0, 100, 0), up +y: drawn with -z
    // up, so what lies towards -z is towards the picture's top.
    View down = forward();
    down.eye[1] = 100.0;
    down.centre[2] = 0.0;
    down.aspect = 1.0;
    const ViewVolume volume(down);
    EXPECT_TRUE(volume.mayShow(0.0, 0.0, 0.0, 1.0));
    EXPECT_FALSE(volume.mayShow(0.0, 200.0, 0.0, 1.0)) << "behind the eye";
    EXPECT_FALSE(volume.mayShow(0.0, 0.0, -60.0, 1.0)) << "past the top edge, up being -z";
    EXPECT_TRUE(volume.mayShow(0.0, 0.0, -30.0, 1.0)) << "inside it";
}

TEST(ViewVolume, ViewsItCannotBuildShowEverything)
{
    View noDirection = forward();
    noDirection.centre[2] = 0.0;
    View noAngle = forward();
    noAngle.fieldOfView = 0.0;
    struct Case
    {
        const char* what;
        ViewVolume volume;
    };
    const Case cases[] = {
        {"no view given", ViewVolume()},
        {"the eye on the centre", ViewVolume(noDirection)},
        {"no field of view", ViewVolume(noAngle)},
    };
    // Behind the eye of the view as it would have been.
    for (const Case& c : cases)
        EXPECT_TRUE(c.volume.mayShow(0.0, 0.0, 1000.0, 1.0)) << c.what;
}
} // namespace
