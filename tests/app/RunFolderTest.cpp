// RunFolder: which folder the program runs in, and the per-user folder's
// links, on real folders laid out as a user, an installation and a build
// tree would have them.
#include "app/RunFolder.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
const char* const dataFolders[] = {"textures", "shaders", "models"};

void makeData(const std::string& dir)
{
    for (const char* name : dataFolders)
        fs::create_directories(fs::path(dir) / name);
}

// A sandbox: a working directory, an installed tree and a build tree, and
// an empty home.
struct Layout
{
    TempDir root;
    std::string cwd = root.file("cwd");
    std::string installedBin = root.file("usr/games");
    std::string installedData = root.file("usr/share/games/velmora");
    std::string buildBin = root.file("build");
    std::string buildData = root.file("build/run");
    std::string home = root.file("home");

    Layout()
    {
        for (const std::string& dir : {cwd, installedBin, buildBin, home})
            fs::create_directories(dir);
    }
};

enum class Where
{
    WorkingDir,
    Installed,
    Build,
    Elsewhere
};

struct Case
{
    const char* name;
    Where data;          // where the data lies
    bool fromBuildTree;  // program in the build tree, else installed
    const char* option;  // --data, relative to the sandbox's root, or ""
    const char* xdg;     // XDG_DATA_HOME below the root, "" for unset, or a relative text
    Where expectedData;  // what the per-user folder links to, or WorkingDir to run in place
    const char* expectedUserFolder; // below the root
};

const Case cases[] = {
    {"working dir holds data", Where::WorkingDir, false, "", "", Where::WorkingDir, ""},
    {"installed, default home", Where::Installed, false, "", "", Where::Installed,
     "home/.local/share/velmora"},
    {"installed, XDG data home", Where::Installed, false, "", "xdg", Where::Installed,
     "xdg/velmora"},
    {"relative XDG data home is ignored", Where::Installed, false, "", "rel", Where::Installed,
     "home/.local/share/velmora"},
    {"build tree", Where::Build, true, "", "", Where::Build, "home/.local/share/velmora"},
    {"--data elsewhere", Where::Elsewhere, false, "elsewhere", "", Where::Elsewhere,
     "home/.local/share/velmora"},
    {"--data naming the working dir", Where::WorkingDir, false, "cwd", "", Where::WorkingDir, ""},
};

std::string dataDir(const Layout& layout, Where where)
{
    switch (where)
    {
    case Where::WorkingDir:
        return layout.cwd;
    case Where::Installed:
        return layout.installedData;
    case Where::Build:
        return layout.buildData;
    case Where::Elsewhere:
        return layout.root.file("elsewhere");
    }
    return "";
}

RunFolder::Places placesOf(const Layout& layout, bool fromBuildTree, const std::string& option,
                           const std::string& xdg)
{
    RunFolder::Places places;
    places.workingDir = layout.cwd;
    places.programDir = fromBuildTree ? layout.buildBin : layout.installedBin;
    places.dataOption = option;
    places.xdgDataHome = xdg;
    places.home = layout.home;
    return places;
}

TEST(RunFolder, ChoosesTheFolderAndLinksTheData)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Layout layout;
        makeData(dataDir(layout, c.data));
        const std::string option = *c.option ? layout.root.file(c.option) : "";
        std::string xdg = c.xdg;
        if (xdg == "xdg")
            xdg = layout.root.file("xdg");

        RunFolder folder(placesOf(layout, c.fromBuildTree, option, xdg));
        ASSERT_TRUE(folder.prepare()) << folder.problem();
        if (c.expectedData == Where::WorkingDir)
        {
            EXPECT_EQ(folder.path(), layout.cwd);
            EXPECT_FALSE(fs::exists(layout.home + "/.local")) << "nothing made in the home";
            continue;
        }
        EXPECT_EQ(folder.path(), layout.root.file(c.expectedUserFolder));
        const std::string target = fs::canonical(dataDir(layout, c.expectedData)).string();
        for (const char* name : dataFolders)
        {
            const fs::path link = fs::path(folder.path()) / name;
            EXPECT_TRUE(fs::is_symlink(link)) << name;
            EXPECT_EQ(fs::read_symlink(link), fs::path(target) / name) << name;
        }
        EXPECT_TRUE(RunFolder::holdsData(folder.path()));
    }
}

TEST(RunFolder, WorkingDirWinsOverTheInstalledDataAndDataOptionOverBoth)
{
    Layout layout;
    makeData(layout.cwd);
    makeData(layout.installedData);
    RunFolder plain(placesOf(layout, false, "", ""));
    ASSERT_TRUE(plain.prepare());
    EXPECT_EQ(plain.path(), layout.cwd);

    makeData(layout.root.file("elsewhere"));
    RunFolder chosen(placesOf(layout, false, "../elsewhere", ""));
    ASSERT_TRUE(chosen.prepare()) << chosen.problem();
    EXPECT_EQ(fs::read_symlink(chosen.path() + "/models"),
              fs::canonical(layout.root.file("elsewhere")) / "models")
        << "a relative --data is taken from the working directory";
}

TEST(RunFolder, RelinksMovedDataAndKeepsTheUsersOwnFolders)
{
    Layout layout;
    makeData(layout.buildData);
    ASSERT_TRUE(RunFolder(placesOf(layout, true, "", "")).prepare());
    const std::string user = layout.root.file("home/.local/share/velmora");
    writeFile(user + "/config.txt", "res_x=1024\r\n");

    // Installed later: the links follow, the user's own shaders stay.
    fs::remove(user + "/shaders");
    fs::create_directory(user + "/shaders");
    makeData(layout.installedData);
    RunFolder folder(placesOf(layout, false, "", ""));
    ASSERT_TRUE(folder.prepare()) << folder.problem();
    const fs::path installed = fs::canonical(layout.installedData);
    EXPECT_EQ(fs::read_symlink(user + "/textures"), installed / "textures");
    EXPECT_EQ(fs::read_symlink(user + "/models"), installed / "models");
    EXPECT_FALSE(fs::is_symlink(user + "/shaders"));
    EXPECT_EQ(readFile(user + "/config.txt"), "res_x=1024\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), 4)
        << "no link left behind under a temporary name";
}

TEST(RunFolder, SaysWhatItLookedForAndWhere)
{
    Layout layout;
    // Two of the three folders are not enough.
    fs::create_directories(layout.cwd + "/textures");
    fs::create_directories(layout.cwd + "/shaders");
    RunFolder none(placesOf(layout, false, "", ""));
    EXPECT_FALSE(none.prepare());
    EXPECT_EQ(none.problem(), "found no textures/, shaders/ and models/ in " + layout.cwd + ", " +
                                  layout.installedData + " or " + layout.installedBin + "/run");

    RunFolder named(placesOf(layout, false, "missing", ""));
    EXPECT_FALSE(named.prepare());
    EXPECT_EQ(named.problem(),
              "found no textures/, shaders/ and models/ in " + layout.cwd + "/missing");
    EXPECT_FALSE(fs::exists(layout.home + "/.local"));
}

TEST(RunFolder, SaysWhenThePerUserFolderCannotBeMade)
{
    Layout layout;
    makeData(layout.installedData);
    writeFile(layout.root.file("file"), "");
    RunFolder blocked(placesOf(layout, false, "", layout.root.file("file")));
    EXPECT_FALSE(blocked.prepare());
    EXPECT_EQ(blocked.problem().rfind("cannot make the folder " + layout.root.file("file/velmora") +
                                          ": ",
                                      0),
              0u)
        << blocked.problem();

    RunFolder::Places homeless = placesOf(layout, false, "", "");
    homeless.home.clear();
    RunFolder nowhere(homeless);
    EXPECT_FALSE(nowhere.prepare());
    EXPECT_EQ(nowhere.problem(), "no per-user folder: neither XDG_DATA_HOME nor HOME is set");
}
} // namespace
