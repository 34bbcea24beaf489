// Window sizes: a configured size fitted to the screen and the driver.
#include "platform/WindowSize.h"

#include <gtest/gtest.h>

namespace
{
// Width and height are limited apart from each other, so the shape may change: 2147483647 x 600 on
// a 1920 x 1200 screen becomes 1920 x 600.
TEST(WindowSize, FitsTheScreenAndTheDriver)
{
    struct Case
    {
        const char* what;
        // A screen of 0 x 0 means its size is not known, and then only the driver limits the
        // window.
        WindowSize wanted, screen;
        // The driver's limit for either side; 0 means not known yet and must not shrink the window
        // to nothing.
        int largestSide;
        WindowSize fitted;
    };
    // The largest 32-bit int, where adding anything to a side would overflow.
    const int most = 2147483647;
    const Case cases[] = {
        {"fits as it is", {800, 600}, {1920, 1200}, 16384, {800, 600}},
        {"one pixel", {1, 1}, {1920, 1200}, 16384, {1, 1}},
        {"the screen exactly", {1920, 1200}, {1920, 1200}, 16384, {1920, 1200}},
        {"one past the screen", {1921, 1201}, {1920, 1200}, 16384, {1920, 1200}},
        {"the largest number", {most, most}, {1920, 1200}, 16384, {1920, 1200}},
        {"wide only", {most, 600}, {1920, 1200}, 16384, {1920, 600}},
        {"a screen past the driver", {30000, 900}, {30000, 1200}, 16384, {16384, 900}},
        {"driver not known yet", {most, most}, {1920, 1200}, 0, {1920, 1200}},
        {"screen not known", {most, 600}, {0, 0}, 8192, {8192, 600}},
        {"not positive: the window library's own", {0, -5}, {1920, 1200}, 16384, {0, -5}},
    };
    for (const Case& c : cases)
    {
        const WindowSize fitted = fitWindowSize(c.wanted, c.screen, c.largestSide);
        EXPECT_EQ(fitted.width, c.fitted.width) << c.what;
        EXPECT_EQ(fitted.height, c.fitted.height) << c.what;
    }
}
} // namespace
