// The installed program: the build installed with DESTDIR into one
// temporary root and its Debian package unpacked into another, each started
// from an unrelated folder with a fresh home, as a user typing "velmora"
// would start it.
#include "AppRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{
const std::string installedBinary = "/usr/games/velmora";

// Cuts newlines and spaces off the end only, one character at a time. Text made up of nothing else
// comes back empty, since the empty check stands before back().
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class Installed : public XvfbSuite
{
protected:
    // Hides the base class's function of the same name, so the base's has to be called here by
    // hand to get the X server. The trees are made once and shared by all tests of the suite,
    // which must therefore leave them unchanged.
    static void SetUpTestSuite()
    {
        XvfbSuite::SetUpTestSuite();
        installed = std::make_unique<TempDir>();
        // DESTDIR is put in front of the prefix, so the files land below usr/ in the temporary
        // root while the build still believes in /usr.
        const ProcessResult install =
            runProcess({"cmake", "--install", VELMORA_BINARY_DIR, "--prefix", "/usr"}, "",
                       {"DESTDIR=" + installed->path()}, 300000);
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

        // The package scripts/package made, or one packed from this build.
        if (const char* given = std::getenv("VELMORA_DEB"))
            deb = fs::absolute(given).string();
        else
        {
            // Made only when the package is packed here; with VELMORA_DEB set it stays null. It
            // has to live as long as deb, which points into it and is read again by the package
            // test.
            packed = std::make_unique<TempDir>();
            const ProcessResult pack =
                runProcess({"cpack", "-G", "DEB", "-B", packed->path(), "--config",
                            VELMORA_BINARY_DIR "/CPackConfig.cmake"},
                           "", {}, 600000);
            ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
            // The name has to match the one cpack gives the file: version 1.2 on amd64 would be
            // velmora_1.2_amd64.deb. Untrimmed, the newline after the architecture would end up
            // inside it.
            deb = packed->file("velmora_" VELMORA_VERSION "_" +
                               trimmed(shellOutput("dpkg --print-architecture")) + ".deb");
        }
        unpacked = std::make_unique<TempDir>();
        // Only extracts the files: nothing is registered with the system and no package script
        // runs, so no root rights are needed.
        const ProcessResult unpack =
            runProcess({"dpkg-deb", "-x", deb, unpacked->path()}, "", {}, 120000);
        ASSERT_EQ(unpack.exitCode, 0) << deb << ": " << unpack.err;
    }
    static void TearDownTestSuite()
    {
        unpacked.reset();
        packed.reset();
        installed.reset();
        XvfbSuite::TearDownTestSuite();
    }

    // Static because GoogleTest makes a new fixture object for each test, while these have to
    // outlast them all.
    static std::unique_ptr<TempDir> installed;
    static std::unique_ptr<TempDir> packed;
    static std::unique_ptr<TempDir> unpacked;
    static std::string deb;
};
std::unique_ptr<TempDir> Installed::installed;
std::unique_ptr<TempDir> Installed::packed;
std::unique_ptr<TempDir> Installed::unpacked;
std::string Installed::deb;

struct Tree
{
    const char* name;
    // Borrowed from the fixture, as a unique_ptr cannot be copied.
    const std::unique_ptr<TempDir>& root;
    bool xdgDataHome; // set, or only HOME
};

TEST_F(Installed, RunsFromAnUnrelatedFolderInThePerUserFolder)
{
    const Tree trees[] = {
        {"installed with DESTDIR, XDG_DATA_HOME set", installed, true},
        {"unpacked package, HOME only", unpacked, false},
    };
    for (const Tree& tree : trees)
    {
        SCOPED_TRACE(tree.name);
        // Fresh for each tree, so that a log or link left by the first run cannot satisfy the
        // checks on the second.
        TempDir cwd;
        TempDir home;
        const std::string userFolder =
            tree.xdgDataHome ? home.file("data/velmora") : home.file(".local/share/velmora");
        AppRun app(cwd.path(), server->display(),
                   {"HOME=" + home.path(),
                    "XDG_DATA_HOME=" + (tree.xdgDataHome ? home.file("data") : "")},
                   {tree.root->path() + installedBinary, {}, userFolder, ""});
        const std::string window = app.waitForWindow();
        ASSERT_FALSE(window.empty()) << app.errors();
        ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
        // Compared exactly, so it is read only after the main loop is reached; earlier the log
        // could still be short of its last lines.
        EXPECT_EQ(readFile(userFolder + "/log.txt"), normalStartLog);
        EXPECT_EQ(fs::read_symlink(userFolder + "/textures"),
                  fs::canonical(tree.root->path() + "/usr/share/games/velmora/textures"));

        // The start view has the Sun in the middle of a black sky.
        EXPECT_GE(app.waitForBrightCentre(window), 200) << "the Sun";
        const WindowImage picture = app.grab(window);
        ASSERT_FALSE(picture.rgb.empty());
        // The pixel 4 columns in on the fourth row from the end, at three bytes a pixel: in an
        // 800x600 picture (596 * 800 + 4) * 3 = 1430412.
        const std::size_t corner = (static_cast<std::size_t>(picture.height - 4) * picture.width + 4) * 3;
        // The sum of the three channels, so below 120 means under 40 of 255 on average.
        EXPECT_LT(picture.rgb[corner] + picture.rgb[corner + 1] + picture.rgb[corner + 2], 120)
            << "dark sky in the corner";

        app.requestClose(window);
        EXPECT_EQ(app.wait(20000), 0);
        EXPECT_FALSE(fs::exists(cwd.file("log.txt")));
    }
}

TEST_F(Installed, PackageHoldsTheFilesAndDependsOnTheLibraries)
{
    const std::string info = shellOutput("dpkg-deb --info '" + deb + "'");
    // The leading space and the newline pin the whole field: a package called velmora-data would
    // not match.
    EXPECT_NE(info.find(" Package: velmora\n"), std::string::npos) << info;
    EXPECT_NE(info.find(" Version: " VELMORA_VERSION "\n"), std::string::npos) << info;
    EXPECT_NE(info.find(" Section: games\n"), std::string::npos) << info;
    const std::string::size_type depends = info.find(" Depends: ");
    ASSERT_NE(depends, std::string::npos) << info;
    // Only the Depends line is searched, so a library named in another field or in the description
    // does not count.
    const std::string line = info.substr(depends, info.find('\n', depends) - depends);
    // Beginnings of package names, because the rest carries a version that changes between
    // releases: libavcodec also matches libavcodec60.
    for (const char* library : {"libopengl0", "libglut", "libglew", "libace", "libglu1",
                                "libavformat", "libavcodec", "libswscale", "libavutil"})
        EXPECT_NE(line.find(library), std::string::npos) << library << " in" << line;

    const std::string contents = shellOutput("dpkg-deb --contents '" + deb + "'");
    for (const char* file : {"./usr/games/velmora", "./usr/share/games/velmora/textures/earth.bmp",
                             "./usr/share/games/velmora/shaders/bloom.frag",
                             "./usr/share/games/velmora/models/ship.ms3d",
                             "./usr/share/man/man6/velmora.6.gz",
                             "./usr/share/applications/velmora.desktop",
                             "./usr/share/metainfo/velmora.metainfo.xml",
                             "./usr/share/icons/hicolor/48x48/apps/velmora.png",
                             "./usr/share/icons/hicolor/256x256/apps/velmora.png",
                             "./usr/share/doc/velmora/copyright",
                             "./usr/share/doc/velmora/changelog.gz"})
        EXPECT_NE(contents.find(std::string(" ") + file + "\n"), std::string::npos) << file;
    // Files the program writes or reads at run time have no place in the package. The search
    // covers the whole listing, so a changelog.txt would fail it as well.
    EXPECT_EQ(contents.find("log.txt"), std::string::npos);
    EXPECT_EQ(contents.find("config.txt"), std::string::npos);
}

TEST_F(Installed, DesktopEntryIsValid)
{
    const ProcessResult check =
        runProcess({"desktop-file-validate",
                    unpacked->file("usr/share/applications/velmora.desktop")},
                   "", {}, 30000);
    EXPECT_EQ(check.exitCode, 0);
    // The validator may print warnings and still exit with 0, so silence is asked for too.
    EXPECT_EQ(check.out + check.err, "");
}

// What software centres list: valid as AppStream reads it, for this
// version.
TEST_F(Installed, AppStreamMetadataIsValid)
{
    const std::string file = unpacked->file("usr/share/metainfo/velmora.metainfo.xml");
    // Without the network the result does not hang on whether the links in the file can be
    // reached.
    const ProcessResult check = runProcess({"appstreamcli", "validate", "--no-net", file}, "", {}, 60000);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // The closing quote keeps 1.2 from matching 1.20. The version has to be the first attribute of
    // its release element.
    EXPECT_NE(readFile(file).find("<release version=\"" VELMORA_VERSION "\""), std::string::npos);
}

TEST_F(Installed, WithNoDataAnywhereItSaysWhereItLookedAndEndsWithOne)
{
    // The binary alone, away from any data, started from an empty folder.
    TempDir alone;
    TempDir cwd;
    TempDir home;
    fs::create_directory(alone.file("bin"));
    fs::copy_file(installed->path() + installedBinary, alone.file("bin/velmora"));
    // A working display is passed on, so that the missing data is what ends the program.
    const ProcessResult run =
        runProcess({alone.file("bin/velmora")}, cwd.path(),
                   {"HOME=" + home.path(), "XDG_DATA_HOME=", "DISPLAY=" + server->display()}, 30000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The places in the order they are named: the working directory, then the installed and the
    // build tree's data, both worked out from the binary's own folder.
    EXPECT_EQ(run.err, "velmora: found no textures/, shaders/ and models/ in " + cwd.path() +
                           ", " + alone.path() + "/share/games/velmora or " + alone.path() +
                           "/bin/run\n");
    // A start that fails leaves no log and no per-user folder behind.
    EXPECT_TRUE(fs::is_empty(cwd.path()));
    EXPECT_TRUE(fs::is_empty(home.path()));
}
} // namespace
