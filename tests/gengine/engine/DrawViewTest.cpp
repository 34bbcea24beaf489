// Views: several pictures of one scene in one frame, each from a view of
// its own into a target of its own size, each the same as that view drawn
// alone; the live camera untouched by any of them.
#include "Helper/Config.h"
#include "gengine/engine/Engine.h"
#include "gengine/render/PictureTarget.h"
#include "view/View.h"

#include "GlContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A picture of width x height, as the offline render makes it, and its
// pixels read back.
class Target
{
public:
    Target(int width, int height) : w(width), h(height), picture(width, height) {}

    ViewTarget target() const { return picture.target(); }
    std::vector<unsigned char> pixels() const
    {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(w * h * 3));
        picture.readRgb(rgb.data());
        return rgb;
    }

private:
    int w;
    int h;
    PictureTarget picture;
};

View viewOf(const double eye[3], const double centre[3], const Target& into)
{
    View view;
    for (int i = 0; i < 3; ++i)
    {
        view.eye[i] = eye[i];
        view.centre[i] = centre[i];
    }
    view.target = into.target();
    return view;
}

// The real scene, from the build's run folder.
class Views : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureGlContext(800, 600);
        ASSERT_EQ(chdir(VELMORA_BINARY_DIR "/run"), 0);
        Config::instance().update("res_x", "800");
        Config::instance().update("res_y", "600");
        Engine::instance().initScene();
    }
};

TEST_F(Views, EachViewOfAFrameIsTheViewDrawnAlone)
{
    Engine& engine = Engine::instance();
    const double startEye[3] = {0.0, 0.0, 150.0};
    const double sun[3] = {0.0, 0.0, 0.0};
    const double nearEarth[3] = {150.0, 2.0, 8.0};
    Target wide(320, 240);
    Target square(200, 200);
    View front = viewOf(startEye, sun, wide);
    // Towards the Sun from beside Earth, wider, without the ship, looking
    // along a slanted up.
    View side = viewOf(nearEarth, sun, square);
    side.fieldOfView = 70.0;
    side.ship = false;
    side.up[0] = 0.3;
    const double steps = 1234.5;

    engine.placeScene(steps);
    engine.drawView(front);
    const std::vector<unsigned char> frontAlone = wide.pixels();
    engine.placeScene(steps);
    engine.drawView(side);
    const std::vector<unsigned char> sideAlone = square.pixels();

    const CameraState before = engine.getCamera().state();
    for (int order = 0; order < 2; ++order)
    {
        engine.placeScene(steps);
        if (order == 0)
        {
            engine.drawView(front);
            engine.drawView(side);
        }
        else
        {
            engine.drawView(side);
            engine.drawView(front);
        }
        EXPECT_EQ(wide.pixels(), frontAlone) << "order " << order;
        EXPECT_EQ(square.pixels(), sideAlone) << "order " << order;
    }
    const CameraState& after = engine.getCamera().state();
    EXPECT_EQ(after.eyeX, before.eyeX);
    EXPECT_EQ(after.eyeZ, before.eyeZ);
    EXPECT_EQ(after.centerX, before.centerX);

    // Two different pictures, neither of them black.
    long frontSum = 0, sideSum = 0;
    for (unsigned char value : frontAlone)
        frontSum += value;
    for (unsigned char value : sideAlone)
        sideSum += value;
    EXPECT_GT(frontSum, 1000);
    EXPECT_GT(sideSum, 1000);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Views, TheShipRidesOnlyInTheViewsThatAskForIt)
{
    Engine& engine = Engine::instance();
    const double startEye[3] = {0.0, 0.0, 150.0};
    // Away from the Sun, where the ship is all there is below the centre.
    const double away[3] = {0.0, 0.0, 300.0};
    Target picture(160, 120);
    View with = viewOf(startEye, away, picture);
    View without = with;
    without.ship = false;
    engine.placeScene(0.0);
    engine.drawView(with);
    const std::vector<unsigned char> shipShown = picture.pixels();
    engine.drawView(without);
    EXPECT_NE(picture.pixels(), shipShown);
}
} // namespace

// A view drawn only in a part of its target (as a 360° frame's faces are,
// where the frame reads them) is the whole view there, byte for byte, as
// far in from the part's edges as the post-process spreads light (the
// 16 pixels a face's margin holds at least); the Sun's glow crosses the
// parts' edges. Odd corners and sides make the half-size passes round.
TEST_F(Views, AViewDrawnInAPartIsTheWholeViewThere)
{
    Engine& engine = Engine::instance();
    const double eye[3] = {0.0, 0.0, 150.0};
    const double besideTheSun[3] = {40.0, 0.0, 0.0};
    Target square(200, 200);
    View whole = viewOf(eye, besideTheSun, square);
    whole.ship = false;
    engine.placeScene(1234.5);
    engine.drawView(whole);
    const std::vector<unsigned char> all = square.pixels();

    const int reach = 16;
    const ViewPart parts[] = {{100, 0, 100, 200}, {37, 51, 101, 77}, {0, 0, 63, 199}};
    for (const ViewPart& part : parts)
    {
        SCOPED_TRACE(std::to_string(part.x) + "," + std::to_string(part.y) + " " +
                     std::to_string(part.width) + "x" + std::to_string(part.height));
        View inPart = whole;
        inPart.drawn = part;
        engine.drawView(inPart);
        const std::vector<unsigned char> drawn = square.pixels();
        int differing = 0;
        for (int y = part.y + reach; y < part.y + part.height - reach; ++y)
            for (int x = part.x + reach; x < part.x + part.width - reach; ++x)
                for (int c = 0; c < 3; ++c)
                {
                    const std::size_t at = static_cast<std::size_t>((y * 200 + x) * 3 + c);
                    differing += drawn[at] != all[at] ? 1 : 0;
                }
        EXPECT_EQ(differing, 0);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 800);
        EXPECT_EQ(viewport[3], 600);
    }
    // The whole view again, after the parts, is what it was.
    engine.drawView(whole);
    EXPECT_EQ(square.pixels(), all);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
