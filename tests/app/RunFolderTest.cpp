// RunFolder: which folder the program runs in, and the per-user folder's
// links, on real folders laid out as a user, an installation and a build
// tree would have them.
#include "app/RunFolder.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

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

    // Installed later: the links follow; the user's own shaders folder and
    // the user's own link to models stay.
    fs::remove(user + "/shaders");
    fs::create_directory(user + "/shaders");
    const std::string ownModels = layout.root.file("my models");
    writeFile(ownModels + "/ship.ms3d", "");
    fs::remove(user + "/models");
    fs::create_directory_symlink(ownModels, user + "/models");
    makeData(layout.installedData);
    RunFolder folder(placesOf(layout, false, "", ""));
    ASSERT_TRUE(folder.prepare()) << folder.problem();
    const fs::path installed = fs::canonical(layout.installedData);
    EXPECT_EQ(fs::read_symlink(user + "/textures"), installed / "textures");
    EXPECT_EQ(fs::read_symlink(user + "/models"), ownModels);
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

// Without a per-user folder (none named, or one that cannot be made or
// linked) the program runs from the data itself, with nothing made.
TEST(RunFolder, WithoutAPerUserFolderRunsFromTheData)
{
    Layout layout;
    makeData(layout.installedData);
    writeFile(layout.root.file("file"), "");
    struct Unmade
    {
        const char* name;
        std::string xdg;
        bool homeless;
        std::string problem; // how it begins
    };
    const Unmade unmade[] = {
        {"XDG data home is a file", layout.root.file("file"), false,
         "cannot make the folder " + layout.root.file("file/velmora") + ": "},
        {"HOME under /proc", "", false, "cannot make the folder /proc/velmora-test/.local/share/velmora: "},
        {"neither XDG_DATA_HOME nor HOME", "", true, "no per-user folder: neither XDG_DATA_HOME nor HOME is set"},
    };
    for (const Unmade& c : unmade)
    {
        SCOPED_TRACE(c.name);
        RunFolder::Places places = placesOf(layout, false, "", c.xdg);
        if (c.homeless)
            places.home.clear();
        else if (c.xdg.empty())
            places.home = "/proc/velmora-test";
        RunFolder folder(places);
        ASSERT_TRUE(folder.prepare()) << folder.problem();
        EXPECT_TRUE(folder.isShared());
        EXPECT_EQ(folder.path(), fs::canonical(layout.installedData).string());
        EXPECT_EQ(folder.problem().rfind(c.problem, 0), 0u) << folder.problem();
    }
    EXPECT_TRUE(fs::is_empty(layout.home));
}

// Started in the installed data, the program still runs in the per-user
// folder: nothing it writes is left behind when the package goes.
TEST(RunFolder, TheInstalledDataIsNeverTheRunFolder)
{
    Layout layout;
    makeData(layout.installedData);
    RunFolder::Places places = placesOf(layout, false, "", "");
    places.workingDir = layout.installedData;
    RunFolder folder(places);
    ASSERT_TRUE(folder.prepare()) << folder.problem();
    EXPECT_FALSE(folder.isShared());
    EXPECT_EQ(folder.path(), layout.root.file("home/.local/share/velmora"));
    EXPECT_EQ(fs::read_symlink(folder.path() + "/textures"), fs::canonical(layout.installedData) / "textures");
}

// The data going away while the folder is prepared ends in an answer,
// never in an exception: one thread moves it away and back while the other
// prepares, for long enough to catch it in between many times over.
TEST(RunFolder, DataVanishingWhilePreparingIsAnAnswer)
{
    Layout layout;
    const std::string data = layout.root.file("elsewhere");
    makeData(data);
    std::atomic<bool> done{false};
    std::thread mover([&] {
        std::error_code error;
        while (!done)
        {
            fs::rename(data, data + ".away", error);
            fs::rename(data + ".away", data, error);
        }
    });
    int answered = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until)
    {
        RunFolder folder(placesOf(layout, false, data, ""));
        folder.prepare();
        ++answered;
    }
    done = true;
    mover.join();
    EXPECT_GT(answered, 100);
}
} // namespace
