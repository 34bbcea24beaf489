// Name labels: which of a set of overlapping names stand, moons kept back
// while they sit on their planet, names off the screen or hidden left out,
// and the fade.
#include "screen/NameLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using screen::NameCandidate;
using screen::NameLabels;
using screen::NameRect;
using screen::PlacedName;

NameCandidate body(int index, double x, double y, double angularSize, int parent = -1,
                   double discRadius = 1.0, bool visible = true)
{
    NameCandidate c;
    c.body = index;
    c.parent = parent;
    c.x = x;
    c.y = y;
    c.discRadius = discRadius;
    c.angularSize = angularSize;
    c.visible = visible;
    c.textWidth = 60;
    c.textHeight = 14;
    return c;
}

// Returns only which bodies keep a name, sorted, so the expected lists don't depend on the order
// in which declutter places them.
std::vector<int> standing(const std::vector<NameCandidate>& candidates)
{
    std::vector<int> bodies;
    for (const PlacedName& name : NameLabels::declutter(candidates, 800, 600))
        bodies.push_back(name.body);
    std::sort(bodies.begin(), bodies.end());
    return bodies;
}

TEST(NameLabels, OverlapsGoToTheLargerLookingBody)
{
    struct Case
    {
        const char* what;
        std::vector<NameCandidate> candidates;
        std::vector<int> expected;
    };
    // Names on the right of bodies at x 30 and 60 overlap, being 60 wide, and x 30 leaves no room
    // for one on the left. With a height of 14, rows at 100 and 114 touch and clash, while 100 and
    // 120 leave 6 free. In the chain, body 3 yields to body 2 and then takes no room, so the still
    // smaller body 6 keeps its name.
    const Case cases[] = {
        {"apart", {body(2, 100, 100, 0.01), body(3, 400, 300, 0.02)}, {2, 3}},
        // Near the left edge, where a name has no room on its body's left.
        {"same line, overlapping", {body(2, 30, 100, 0.01), body(3, 60, 100, 0.02)}, {3}},
        {"the larger is first in the list", {body(3, 60, 100, 0.02), body(2, 30, 100, 0.01)}, {3}},
        {"rows a margin apart stay", {body(2, 30, 100, 0.01), body(3, 30, 120, 0.02)}, {2, 3}},
        {"rows touching: too close, the smaller gives way",
         {body(2, 30, 100, 0.01), body(3, 30, 114, 0.02)}, {3}},
        {"one row apart but overlapping", {body(2, 30, 100, 0.01), body(3, 30, 110, 0.02)}, {3}},
        {"a chain: the middle loses, the ends stand",
         {body(2, 30, 100, 0.03), body(3, 80, 112, 0.02), body(6, 130, 100, 0.01)}, {2, 6}},
        {"hidden bodies are not named and take no room",
         {body(2, 100, 100, 0.03, -1, 1.0, false), body(3, 110, 100, 0.01)}, {3}},
        {"room on the left: the smaller name goes there",
         {body(2, 100, 100, 0.01), body(3, 130, 100, 0.02)}, {2, 3}},
        {"off the right edge: the name goes to the left",
         {body(2, 780, 300, 0.01), body(3, 300, 300, 0.01)}, {2, 3}},
        {"below the bottom", {body(2, 300, 2, 0.01)}, {}},
        {"equal sizes: the first in scene order", {body(5, 30, 100, 0.02), body(4, 40, 112, 0.02)}, {5}},
        {"no room but over a small body's point: the larger gives way",
         {body(2, 30, 100, 0.02), body(6, 60, 100, 0.01)}, {6}},
        {"a name may cross a large disc", {body(2, 30, 100, 0.02), body(6, 60, 100, 0.01, -1, 40.0)}, {2, 6}},
        {"a disc hemmed in on both sides: its name goes above",
         {body(11, 300, 300, 0.2, -1, 30.0), body(7, 250, 300, 0.01), body(8, 350, 300, 0.01)}, {7, 8, 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(standing(c.candidates), c.expected) << c.what;
}

TEST(NameLabels, AMoonIsNamedOnlyOnceApartFromItsPlanet)
{
    struct Case
    {
        double moonX;
        double planetDisc;
        bool planetVisible;
        bool moonNamed;
    };
    // Planet at (300, 300); moon on the same row to its right, names
    // placed so that they never overlap (the moon's is far below).
    const Case cases[] = {
        {305, 1.0, true, false},   {320, 1.0, true, false},  {326, 1.0, true, true},
        {340, 20.0, true, false},  {345, 20.0, true, true},  {305, 1.0, false, true},
    };
    // Distance counts from the edge of the planet's disc. With a disc of 1, a moon 20 away is held
    // back and one 26 away is named; with a disc of 20 the change falls between 40 and 45. A
    // hidden planet holds nothing back, so the moon 5 away is named.
    for (const Case& c : cases)
    {
        NameCandidate planet = body(11, 300, 300, 0.05, -1, c.planetDisc, c.planetVisible);
        NameCandidate moon = body(7, c.moonX, 300, 0.001, 11);
        moon.textHeight = 14;
        // Keep the two names from fighting over room: the moon's sits high.
        moon.y = 300 + 0.0;
        planet.textWidth = 1;
        const std::vector<int> names = standing({planet, moon});
        const bool named = std::find(names.begin(), names.end(), 7) != names.end();
        EXPECT_EQ(named, c.moonNamed) << c.moonX << " disc " << c.planetDisc;
    }
}

TEST(NameLabels, NamesFadeInAndOutOverAQuarterSecond)
{
    NameLabels labels;
    const NameCandidate earth = body(5, 100, 100, 0.01);
    const std::vector<PlacedName> placed = {{5, NameLabels::placeBeside(earth)}};
    // A name has zero opacity on the step it first appears in, so it isn't listed yet. Half of
    // fadeMs later it stands at 0.5, and after twice fadeMs it has stopped at 1 instead of passing
    // it.
    labels.step(placed, 1000);
    EXPECT_TRUE(labels.shown().empty()) << "a new name starts from nothing";
    labels.step(placed, 1000 + NameLabels::fadeMs / 2);
    ASSERT_EQ(labels.shown().size(), 1u);
    EXPECT_NEAR(labels.shown()[0].opacity, 0.5f, 0.01f);
    labels.step(placed, 1000 + 2 * NameLabels::fadeMs);
    EXPECT_FLOAT_EQ(labels.shown()[0].opacity, 1.0f);

    // Gone from the placement: it fades where it stood, then disappears.
    const int out = 1000 + 2 * NameLabels::fadeMs;
    // Fading out takes as long as fading in: a quarter of fadeMs after the last step the opacity
    // is 0.75, and the old rectangle is kept although the placement is empty.
    labels.step({}, out + NameLabels::fadeMs / 4);
    ASSERT_EQ(labels.shown().size(), 1u);
    EXPECT_NEAR(labels.shown()[0].opacity, 0.75f, 0.01f);
    EXPECT_EQ(labels.shown()[0].name.rect.left, placed[0].rect.left);
    labels.step({}, out + NameLabels::fadeMs);
    EXPECT_TRUE(labels.shown().empty());

    labels.step(placed, out + 2 * NameLabels::fadeMs);
    labels.step(placed, out + 3 * NameLabels::fadeMs);
    EXPECT_FALSE(labels.shown().empty());
    labels.clear();
    EXPECT_TRUE(labels.shown().empty());
}

// Moons in a row beside their planet, as seen from the orbit plane: every
// name that stands keeps the margin from every other and covers no small
// body's point, and most of them find room.
TEST(NameLabels, NamesKeepClearOfEachOtherAndOfThePoints)
{
    std::vector<NameCandidate> row = {body(11, 400, 300, 0.2, -1, 60.0)};
    const int moons[] = {4, 7, 8, 9, 10, 12};
    // No parent is set for the moons, so the rule that holds them back near a planet stays out of
    // this test. They stand at x 100, 150, 200, 550, 600 and 650, closer together than their 70
    // wide names, with the planet's disc between the two groups.
    for (int i = 0; i < 6; ++i)
        row.push_back(body(moons[i], 100 + 50.0 * i + (i >= 3 ? 300 : 0), 300 + (i % 2), 0.01 - 0.001 * i));
    for (NameCandidate& candidate : row)
        candidate.textWidth = 70;
    const std::vector<PlacedName> placed = NameLabels::declutter(row, 800, 600);
    EXPECT_GE(placed.size(), 4u);
    for (const PlacedName& name : placed)
    {
        for (const PlacedName& other : placed)
        {
            if (other.body == name.body)
                continue;
            const NameRect& a = name.rect;
            const NameRect& b = other.rect;
            // A gap is positive when the rectangles are apart on that axis and negative when they
            // overlap. Being apart on one axis suffices, hence the larger of the two: spans 100 to
            // 170 and 180 to 250 give gapX 10, whatever gapY is.
            const int gapX = std::max(b.left - (a.left + a.width), a.left - (b.left + b.width));
            const int gapY = std::max(b.bottom - (a.bottom + a.height), a.bottom - (b.bottom + b.height));
            EXPECT_GE(std::max(gapX, gapY), NameLabels::margin) << name.body << " and " << other.body;
        }
        for (const NameCandidate& point : row)
        {
            // Names may cross large discs, so the planet with its 60 is skipped and the moons with
            // 1 are checked, with 5 pixels to spare around each name.
            if (point.discRadius > 12.0)
                continue;
            const bool inside = point.x >= name.rect.left - 5 && point.x <= name.rect.left + name.rect.width + 5 &&
                                point.y >= name.rect.bottom - 5 && point.y <= name.rect.bottom + name.rect.height + 5;
            EXPECT_FALSE(inside) << "the name of " << name.body << " covers the point of " << point.body;
        }
    }
}

TEST(NameLabels, ANameSitsBesideItsDisc)
{
    // The disc's right edge is at 110.4, so the name has to begin beyond it, and its height has to
    // span the centre at 200.
    const NameRect rect = NameLabels::placeBeside(body(5, 100.4, 200.0, 0.01, -1, 10.0));
    EXPECT_GT(rect.left, 110);
    EXPECT_LT(rect.left, 120);
    EXPECT_LT(rect.bottom, 200);
    EXPECT_GT(rect.bottom + rect.height, 200);
}
} // namespace
