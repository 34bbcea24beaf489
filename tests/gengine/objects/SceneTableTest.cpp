// The scene table read as data: rows a newcomer could get wrong when adding
// a body (numbering, parents, slots, follow views), and the names and
// follow look-ups other code takes from it.
#include "gengine/objects/SceneTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using GE::BodyKind;
using GE::SceneBody;
using GE::SceneTable;

// The slots setTexture fills on each kind; a moon takes its one map
// through addTexture only.
int diffuseSlots(BodyKind kind)
{
    switch (kind)
    {
    case BodyKind::Planet:
        return 3;
    case BodyKind::Sun:
    case BodyKind::Rings:
    case BodyKind::Ship:
        return 2;
    case BodyKind::Background:
        return 1;
    case BodyKind::Moon:
        return 0;
    }
    return 0;
}

TEST(SceneTable, EveryRowIsConsistentWithItsKind)
{
    const std::vector<SceneBody>& rows = SceneTable::bodies();
    std::set<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const SceneBody& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.index, static_cast<int>(i)) << "rows are numbered in list order";
        EXPECT_TRUE(names.insert(row.name).second) << "names are unique";
        const bool rides = row.kind == BodyKind::Moon || row.kind == BodyKind::Rings;
        if (rides)
        {
            ASSERT_TRUE(row.parent >= 0 && row.parent < static_cast<int>(rows.size()));
            EXPECT_EQ(rows[static_cast<std::size_t>(row.parent)].kind, BodyKind::Planet);
        }
        else
        {
            EXPECT_EQ(row.parent, -1);
        }
        EXPECT_EQ(row.model != nullptr, row.kind == BodyKind::Rings || row.kind == BodyKind::Ship);
        EXPECT_EQ(row.programs.size(), row.kind == BodyKind::Sun ? 2u
                                       : row.kind == BodyKind::Background ? 0u
                                                                          : 1u);
        for (const GE::TextureUse& use : row.textures)
        {
            if (use.setter == GE::TextureSetter::Diffuse)
            {
                EXPECT_LT(use.slot, diffuseSlots(row.kind)) << use.file << " would be ignored";
            }
        }
        if (row.followed)
        {
            EXPECT_TRUE(row.kind == BodyKind::Planet || row.kind == BodyKind::Moon);
        }
    }
}

TEST(SceneTable, NamesAndIndicesOfTheBodies)
{
    struct Case
    {
        int index;
        const char* name;
        const char* title;
    };
    const Case cases[] = {{0, "background", "star background"}, {1, "sun", "Sun"},
                          {9, "ganymede", "Ganymede"},      {13, "saturn_rings", "Saturn's rings"},
                          {18, "ship", "ship"}};
    for (const Case& c : cases)
    {
        EXPECT_STREQ(SceneTable::bodyName(c.index), c.title);
        EXPECT_EQ(SceneTable::indexOf(c.name), c.index);
    }
    EXPECT_STREQ(SceneTable::bodyName(-1), "");
    EXPECT_STREQ(SceneTable::bodyName(19), "");
    EXPECT_EQ(SceneTable::indexOf("vulcan"), -1);
}

TEST(SceneTable, FollowedBodiesAndTheStepBetweenThem)
{
    const std::vector<int> followed = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17};
    EXPECT_EQ(SceneTable::followedBodies(), followed);
    // From outside the followed range the step is +1, or back to the first.
    const int steps[][2] = {{-3, -2}, {0, 1}, {1, 2}, {12, 14}, {14, 16}, {17, 2}, {18, 2}, {40, 2}};
    for (const auto& step : steps)
        EXPECT_EQ(SceneTable::nextFollowed(step[0]), step[1]) << "from " << step[0];
}

TEST(SceneTable, FileListsNameEachFileOnce)
{
    const std::vector<std::string> textures = SceneTable::textureFiles();
    EXPECT_EQ(textures.size(), 35u);
    EXPECT_EQ(std::set<std::string>(textures.begin(), textures.end()).size(), textures.size());
    const std::vector<std::string> programs = SceneTable::programFiles();
    // The bloom's pair and the four of a smaller scene, the orbit lines',
    // then the seventeen shaded bodies' and the Sun's two.
    EXPECT_EQ(programs.size(), 25u);
    EXPECT_EQ(std::set<std::string>(programs.begin(), programs.end()).size(), programs.size());
    EXPECT_EQ(std::vector<std::string>(programs.begin(), programs.begin() + 6),
              (std::vector<std::string>{"bloom", "reduce", "blur", "combine", "upscale", "orbit_lines"}));
    EXPECT_EQ(SceneTable::modelFiles(), (std::vector<std::string>{"saturn_rings", "uranus_rings", "ship"}));
    EXPECT_EQ(SceneTable::texturePath("noise"), "textures//noise.bmp");
    EXPECT_EQ(SceneTable::shaderPath("io", ".frag"), "shaders//io.frag");
    EXPECT_EQ(SceneTable::modelPath("ship"), "models//ship.ms3d");
}
} // namespace
