// The real binary under Xvfb at a render scale below 1 and with the
// automatic scale: the scene is drawn, and the status line's text is drawn
// at the window's own resolution, as sharp as at scale 1.
#include "AppRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
class RenderScaleEndToEnd : public XvfbSuite
{
protected:
    static void SetUpTestSuite() { startServer(1024, 768); }
    void SetUp() override { linkAssets(dir); }

    TempDir dir;
};

// The sum of the steps between neighbouring pixels along the rows of the
// status line's first words, bottom left: text drawn at the window's
// resolution has hard steps, text brought up from a smaller picture soft
// ones.
long textSharpness(const WindowImage& image)
{
    long sum = 0;
    for (int y = image.height - 18; y < image.height - 2; ++y)
        for (int x = 4; x < 140; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
            sum += std::abs(static_cast<int>(image.rgb[i + 1]) - static_cast<int>(image.rgb[i + 4]));
        }
    return sum;
}

struct Shown
{
    int centre = 0;   // the brightest channel at the window's centre
    long sharpness = 0;
};

Shown runAt(const std::string& folder, const std::string& display,
            const std::vector<std::string>& args)
{
    AppRun app(folder, display, {}, {VELMORA_BINARY, args, "", ""});
    const std::string window = app.waitForWindow();
    EXPECT_FALSE(window.empty()) << app.errors();
    if (window.empty())
        return {};
    EXPECT_TRUE(app.waitForMainLoop()) << app.errors();
    Shown shown;
    shown.centre = app.waitForBrightCentre(window);
    // The status line shows once a second of frames has been counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const WindowImage image = app.grab(window);
    EXPECT_EQ(image.width, 800);
    if (image.width == 800)
        shown.sharpness = textSharpness(image);
    app.press("Escape");
    EXPECT_EQ(app.wait(30000), 0);
    return shown;
}

TEST_F(RenderScaleEndToEnd, TheSceneIsDrawnAndTheTextStaysSharp)
{
    const Shown full = runAt(dir.path(), server->display(), {"--size", "800x600"});
    ASSERT_GE(full.centre, 200) << "the Sun at the centre";
    ASSERT_GT(full.sharpness, 0);
    for (const char* scale : {"0.5", "0.25", "auto"})
    {
        SCOPED_TRACE(scale);
        const Shown scaled =
            runAt(dir.path(), server->display(), {"--size", "800x600", "--render-scale", scale});
        EXPECT_GE(scaled.centre, 200) << "the Sun at the centre";
        // The same words on nearly the same dark sky: about the same steps.
        EXPECT_GT(scaled.sharpness, full.sharpness * 8 / 10);
        EXPECT_LT(scaled.sharpness, full.sharpness * 12 / 10);
    }
}
} // namespace
