// View: the up a picture is drawn with, whatever the view was given.
#include "view/View.h"

#include <gtest/gtest.h>

namespace
{
// The rows fix the fallback too: -z where the sight runs along y or x, but +y where it runs along
// z, since -z would then lie along the sight itself. With the eye on the centre there is no sight,
// and +y replaces even a given up of +x.
TEST(View, TheDrawnUpIsTheViewsOwnUnlessItLiesAlongTheSight)
{
    struct Case
    {
        const char* what;
        double eye[3];
        double centre[3];
        double up[3];
        double drawn[3];
    };
    const Case cases[] = {
        {"looking along -z", {0, 0, 150}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {"a rolled up kept", {0, 0, 150}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"nearly straight down", {0, 100, 0}, {0, 0, 0.001}, {0, 1, 0}, {0, 1, 0}},
        {"straight down", {0, 100, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"straight up", {0, -100, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"straight down, up -y", {0, 100, 0}, {0, 0, 0}, {0, -2, 0}, {0, 0, -1}},
        {"along -z with up -z", {0, 0, 0}, {0, 0, -1}, {0, 0, -1}, {0, 1, 0}},
        {"no up at all, along -z", {0, 0, 150}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {"no up at all, along x", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, -1}},
        {"the eye on the centre", {5, 5, 5}, {5, 5, 5}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        View view;
        for (int i = 0; i < 3; ++i)
        {
            view.eye[i] = c.eye[i];
            view.centre[i] = c.centre[i];
            view.up[i] = c.up[i];
        }
        // No row expects a 9, so a component that drawnUp leaves unwritten fails.
        double drawn[3] = {9, 9, 9};
        view.drawnUp(drawn);
        // Compared exactly, without tolerance: the nearly straight down row, about 0.00001 radians
        // off the vertical, must give back (0, 1, 0) itself, not an up squared to the sight.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(drawn[i], c.drawn[i]) << c.what << ", component " << i;
    }
}
} // namespace
