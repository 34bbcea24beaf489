// Projections: the option's words, the direction each pixel shows, the
// cube face and place each direction is read from, and a stitched frame
// that shows every direction's own colour.
#include "projection/CubeFaces.h"
#include "projection/PanoramaMap.h"
#include "projection/Projection.h"

#include "TestName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Projections::CubeFaces;
using Projections::Direction;
using Projections::PanoramaMap;
using Projections::Projection;

namespace
{
// The angle in degrees between two directions of any non-zero length: the dot product is divided
// by both lengths, so neither argument has to be normalised.
double angleBetween(const Direction& a, const Direction& b)
{
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    // Rounding can push the quotient for parallel vectors just past 1 or -1, where acos gives NaN
    // and every comparison in the tests would fail; the clamp keeps it in range.
    return std::acos(std::clamp(dot / (la * lb), -1.0, 1.0)) * 180.0 / M_PI;
}

// Scales a vector to length 1. The vector must not be zero, since the length is a divisor.
Direction unit(double x, double y, double z)
{
    const double l = std::sqrt(x * x + y * y + z * z);
    return {x / l, y / l, z / l};
}

struct Words
{
    const char* text;
    bool good;
    Projection::Kind kind;
    double degrees;
    double tilt = Projection::defaultDomeTilt;
};
} // namespace

TEST(Projection, TheOptionsWords)
{
    const Words rows[] = {
        {"flat", true, Projection::Kind::Flat, 180.0},
        {"equirect", true, Projection::Kind::Equirect, 180.0},
        {"fisheye", true, Projection::Kind::Fisheye, 180.0},
        {"fisheye:220", true, Projection::Kind::Fisheye, 220.0},
        {"fisheye:360", true, Projection::Kind::Fisheye, 360.0},
        {"fisheye:1", true, Projection::Kind::Fisheye, 1.0},
        {"fisheye:190.5", true, Projection::Kind::Fisheye, 190.5},
        {"fisheye:361", false, Projection::Kind::Flat, 0.0},
        {"fisheye:0", false, Projection::Kind::Flat, 0.0},
        {"fisheye:", false, Projection::Kind::Flat, 0.0},
        {"fisheye:-90", false, Projection::Kind::Flat, 0.0},
        {"fisheye:1e2", false, Projection::Kind::Flat, 0.0},
        {"fisheye:180:30", false, Projection::Kind::Flat, 0.0},
        {"dome", true, Projection::Kind::Dome, 180.0},
        {"dome:200", true, Projection::Kind::Dome, 200.0},
        {"dome:180:0", true, Projection::Kind::Dome, 180.0, 0.0},
        {"dome:165:90", true, Projection::Kind::Dome, 165.0, 90.0},
        {"dome:180:12.5", true, Projection::Kind::Dome, 180.0, 12.5},
        {"dome:180:91", false, Projection::Kind::Flat, 0.0},
        {"dome:180:-5", false, Projection::Kind::Flat, 0.0},
        {"dome:180:", false, Projection::Kind::Flat, 0.0},
        {"dome::30", false, Projection::Kind::Flat, 0.0},
        {"dome:180:30:1", false, Projection::Kind::Flat, 0.0},
        {"domes", false, Projection::Kind::Flat, 0.0},
        {"fisheye:nan", false, Projection::Kind::Flat, 0.0},
        {"equirect:180", false, Projection::Kind::Flat, 0.0},
        {"cube", false, Projection::Kind::Flat, 0.0},
        {"", false, Projection::Kind::Flat, 0.0},
    };
    for (const Words& row : rows)
    {
        Projection projection;
        EXPECT_EQ(Projection::parse(row.text, projection), row.good) << row.text;
        if (!row.good)
            continue;
        EXPECT_EQ(projection.kind(), row.kind) << row.text;
        EXPECT_EQ(projection.degrees(), row.degrees) << row.text;
        EXPECT_EQ(projection.tilt(), row.tilt) << row.text;
        // The word handed to the shards reads back as the same projection.
        Projection again;
        ASSERT_TRUE(Projection::parse(projection.option(), again)) << projection.option();
        EXPECT_EQ(again.kind(), projection.kind()) << row.text;
        EXPECT_EQ(again.degrees(), projection.degrees()) << row.text;
        EXPECT_EQ(again.tilt(), projection.tilt()) << row.text;
    }
}

// The dome's zenith at the centre and its front at the bottom edge: the
// camera looks tilt degrees up from that front, so the view direction
// sits on the bottom edge at tilt 0, halfway in at 45 and in the middle at
// 90, where the dome is today's fisheye.
TEST(Projection, ADomeHasTheZenithInTheMiddleAndTheFrontAtTheBottom)
{
    const int side = 400;
    const struct
    {
        double tilt;
        int x, y; // the pixel that shows the view direction
    } rows[] = {{0.0, side / 2, 0}, {45.0, side / 2, side / 4}, {90.0, side / 2, side / 2}};
    for (const auto& row : rows)
    {
        const Projection dome(Projection::Kind::Dome, 180.0, row.tilt);
        const double t = row.tilt * M_PI / 180.0;
        const Direction zenith = {0.0, std::cos(t), std::sin(t)};
        Direction d;
        ASSERT_TRUE(dome.direction(side / 2, side / 2, side, side, d));
        EXPECT_LT(angleBetween(d, zenith), 0.5) << row.tilt;
        ASSERT_TRUE(dome.direction(row.x, row.y, side, side, d));
        EXPECT_LT(angleBetween(d, {0, 0, 1}), 0.6) << row.tilt;
        // The right of the picture is the camera's right, the top edge
        // behind it, on the horizon.
        ASSERT_TRUE(dome.direction(side - 1, side / 2, side, side, d));
        EXPECT_LT(angleBetween(d, {1, 0, 0}), 0.6) << row.tilt;
        ASSERT_TRUE(dome.direction(side / 2, side - 1, side, side, d));
        EXPECT_LT(angleBetween(d, {0, std::sin(t), -std::cos(t)}), 0.6) << row.tilt;
        EXPECT_FALSE(dome.direction(0, 0, side, side, d));
    }
    // At 90° every pixel shows what the fisheye's does.
    const Projection dome(Projection::Kind::Dome, 200.0, 90.0);
    const Projection fisheye(Projection::Kind::Fisheye, 200.0);
    for (int y = 0; y < side; y += 37)
        for (int x = 0; x < side; x += 41)
        {
            Direction a;
            Direction b;
            ASSERT_EQ(dome.direction(x, y, side, side, a), fisheye.direction(x, y, side, side, b));
            EXPECT_LT(angleBetween(a, b), 1e-6) << x << " " << y;
        }
}

TEST(Projection, EquirectCoversTheSphereFromTheViewAtItsCentre)
{
    const Projection equirect(Projection::Kind::Equirect);
    // At 360 x 180 one pixel spans one degree, so a pixel's centre lies half a degree off in each
    // axis, about 0.71° together, which the 1° limits below allow.
    const int w = 360;
    const int h = 180;
    Direction d;
    // Pixel centres half a degree off the exact directions.
    ASSERT_TRUE(equirect.direction(w / 2, h / 2, w, h, d));
    EXPECT_LT(angleBetween(d, {0, 0, 1}), 1.0);
    // The first and the last column meet at the seam straight behind the view, so both must give
    // nearly the same direction.
    equirect.direction(0, h / 2, w, h, d);
    EXPECT_LT(angleBetween(d, {0, 0, -1}), 1.0);
    equirect.direction(w - 1, h / 2, w, h, d);
    EXPECT_LT(angleBetween(d, {0, 0, -1}), 1.0);
    equirect.direction(3 * w / 4, h / 2, w, h, d);
    EXPECT_LT(angleBetween(d, {1, 0, 0}), 1.0);
    equirect.direction(w / 4, h / 2, w, h, d);
    EXPECT_LT(angleBetween(d, {-1, 0, 0}), 1.0);
    // Rows run upwards: the last row is next to +y and row 0 next to -y. So close to a pole the
    // column hardly matters.
    equirect.direction(w / 2, h - 1, w, h, d);
    EXPECT_LT(angleBetween(d, {0, 1, 0}), 1.0);
    equirect.direction(w / 2, 0, w, h, d);
    EXPECT_LT(angleBetween(d, {0, -1, 0}), 1.0);
}

TEST(Projection, FisheyeAnglesGrowEvenlyToTheCircle)
{
    const int side = 400;
    for (const double degrees : {180.0, 220.0, 360.0})
    {
        const Projection fisheye(Projection::Kind::Fisheye, degrees);
        Direction d;
        ASSERT_TRUE(fisheye.direction(side / 2, side / 2, side, side, d));
        EXPECT_LT(angleBetween(d, {0, 0, 1}), 1.0);
        // 45° off the view: a radius of 45 / (degrees / 2) of the circle's.
        const double radius = 45.0 / (degrees / 2.0) * side / 2.0;
        // The 0.5 turns a position into the index of the pixel whose centre is nearest. For 180°
        // the radius is 100, so 299.5 rounds to column 300, whose centre at 300.5 is about 45.2°
        // off the view.
        const int x = static_cast<int>(std::lround(side / 2.0 + radius - 0.5));
        ASSERT_TRUE(fisheye.direction(x, side / 2, side, side, d));
        EXPECT_NEAR(angleBetween(d, {0, 0, 1}), 45.0, 0.5) << degrees;
        EXPECT_GT(d.x, 0.0) << "right of the centre is to the right";
        // The corner is outside the circle.
        EXPECT_FALSE(fisheye.direction(0, 0, side, side, d));
        // The circle's top edge is degrees / 2 from the view, upwards.
        ASSERT_TRUE(fisheye.direction(side / 2, side - 1, side, side, d));
        // The last row's centre is half a pixel inside the circle. At 360° a pixel spans 0.9°, so
        // the angle is about 179.55°, within the 0.6 allowed.
        EXPECT_NEAR(angleBetween(d, {0, 0, 1}), degrees / 2.0, 0.6);
        EXPECT_GT(d.y, 0.0);
    }
}

TEST(CubeFaces, EachDirectionIsReadFromTheInnerPartOfTheFaceThatFacesIt)
{
    const CubeFaces faces(100, 16);
    // The margin is added on both sides: 100 + 2 * 16 = 132.
    EXPECT_EQ(faces.side(), 132);
    // The inner 100 pixels span 90°, reaching a tangent of 1 either side of the axis, so the whole
    // picture reaches 132 / 100 = 1.32.
    EXPECT_NEAR(faces.fieldOfView(), 2.0 * std::atan(1.32) * 180.0 / M_PI, 1e-9);
    const struct
    {
        Direction toward;
        int face;
    } centres[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 1}, {{0, 0, -1}, 2},
                   {{-1, 0, 0}, 3}, {{0, 1, 0}, 4}, {{0, -1, 0}, 5}};
    for (const auto& row : centres)
    {
        // No face has this number, so a locate that left it untouched would fail the check.
        int face = -1;
        double x = 0.0;
        double y = 0.0;
        faces.locate(row.toward, face, x, y);
        EXPECT_EQ(face, row.face);
        // Places are continuous picture coordinates, not pixel indices: the middle of 132 pixels
        // is 66.
        EXPECT_NEAR(x, 66.0, 1e-9);
        EXPECT_NEAR(y, 66.0, 1e-9);
    }
    // On the edge between the front and the right face the front reads at
    // its inner part's right edge, the margin in from its picture's.
    int face = -1;
    double x = 0.0;
    double y = 0.0;
    // z is a hair larger than x, so the front face wins without a tie. The place is 66 + 50 /
    // 1.0001, about 115.995, next to the inner edge at 16 + 100.
    faces.locate(unit(1.0, 0.2, 1.0001), face, x, y);
    EXPECT_EQ(face, 0);
    EXPECT_NEAR(x, 116.0, 0.01);
    // Up on the front face is up in its picture; forward on the top face is
    // down in its picture, towards the front face below it.
    faces.locate(unit(0.0, 0.5, 1.0), face, x, y);
    EXPECT_EQ(face, 0);
    EXPECT_GT(y, 66.0);
    faces.locate(unit(0.0, 1.0, 0.5), face, x, y);
    EXPECT_EQ(face, 4);
    EXPECT_LT(y, 66.0);
    // The bottom face is turned the other way from the top one: forward is up in its picture,
    // again towards the front face.
    faces.locate(unit(0.0, -1.0, 0.5), face, x, y);
    EXPECT_EQ(face, 5);
    EXPECT_GT(y, 66.0);
}

// Each face painted with the colour its pixels' directions have, worked
// out from the faces' own frames: the stitched frame must show at every
// pixel the colour of the direction it stands for.
TEST(PanoramaMap, AStitchedFrameShowsEachDirectionsColour)
{
    const auto colour = [](const Direction& d, int c) {
        const double part = c == 0 ? d.x : (c == 1 ? d.y : d.z);
        return static_cast<int>(std::lround((part + 1.0) * 127.5));
    };
    const CubeFaces faces(64, 16);
    const int side = faces.side();
    const double extent = static_cast<double>(side) / faces.inner();
    std::vector<std::vector<unsigned char>> pictures(CubeFaces::count);
    const unsigned char* pointers[CubeFaces::count] = {};
    for (int f = 0; f < CubeFaces::count; ++f)
    {
        const Projections::FaceBasis& basis = CubeFaces::basis(f);
        pictures[f].resize(static_cast<std::size_t>(side * side * 3));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const double a = ((x + 0.5) / side * 2.0 - 1.0) * extent;
                const double b = ((y + 0.5) / side * 2.0 - 1.0) * extent;
                const Direction d = unit(basis.forward.x + a * basis.right.x + b * basis.up.x,
                                         basis.forward.y + a * basis.right.y + b * basis.up.y,
                                         basis.forward.z + a * basis.right.z + b * basis.up.z);
                for (int c = 0; c < 3; ++c)
                    pictures[f][static_cast<std::size_t>((y * side + x) * 3 + c)] =
                        static_cast<unsigned char>(colour(d, c));
            }
        pointers[f] = pictures[f].data();
    }
    for (const Projection& projection :
         {Projection(Projection::Kind::Equirect), Projection(Projection::Kind::Fisheye, 180.0),
          Projection(Projection::Kind::Fisheye, 360.0)})
    {
        const int w = projection.kind() == Projection::Kind::Equirect ? 256 : 128;
        const int h = 128;
        const PanoramaMap map(projection, w, h, faces);
        EXPECT_EQ(map.uses(2), projection.kind() == Projection::Kind::Equirect ||
                                   projection.degrees() > 270.0)
            << projection.describe();
        std::vector<unsigned char> frame(static_cast<std::size_t>(w * h * 3), 7);
        // A face at a time, as each is drawn; every pixel left at 7 shows.
        for (int f = 0; f < CubeFaces::count; ++f)
            map.stitch(f, pointers[f], frame.data());
        map.blank(frame.data());
        int worst = 0;
        int black = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const unsigned char* p = &frame[static_cast<std::size_t>((y * w + x) * 3)];
                Direction d;
                if (!projection.direction(x, y, w, h, d))
                {
                    black += p[0] == 0 && p[1] == 0 && p[2] == 0;
                    continue;
                }
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(p[c] - colour(unit(d.x, d.y, d.z), c)));
            }
        EXPECT_LE(worst, 3) << projection.describe();
        if (projection.kind() == Projection::Kind::Fisheye)
        {
            // The four corners outside the circle, about a fifth of the square.
            EXPECT_GT(black, w * h / 6) << projection.describe();
        }
    }
}
