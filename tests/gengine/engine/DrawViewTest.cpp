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
