// The tree's layers, read from the sources themselves: every include of the
// program points at its own folder or a layer below it, the engine names no
// windowing-system, font or image-file header, and no file reaches itself
// through a chain of includes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path sourceRoot = fs::path(VELMORA_SOURCE_DIR) / "src";

// Lower numbers are lower layers. Folders of one height are siblings and
// do not include each other. The engine's own folders sit among the ones
// added beside it: the view and the render scale under all of them, the
// jump keys' flight and the stop above a surface under the camera that
// runs them, and the marks over the
// engine, which draws them as additions it is handed.
const std::map<std::string, int> layerHeights = {
    {"platform", 0},
    {"sky", 0},
    {"Helper", 1},
    {"placement", 1},
    {"view", 2},
    {"scale", 2},
    {"jump", 3},
    {"surface", 3},
    {"gengine/render", 3},
    {"gengine", 4}, // the matrix, beside the engine's folders
    {"gengine/geometry", 4},
    {"gengine/objects", 5},
    {"gengine/engine", 6},
    {"marks", 7},
    // The on-screen interface records flights (its r key) and drops a
    // path's keyframes, so the flight and path layers sit under it. Camera
    // paths are flights' courses; 360° frames are a scene the offline
    // render draws.
    {"flight", 8},
    {"video", 8},
    {"path", 9},
    {"offline", 9},
    {"projection", 10},
    {"screen", 10},
    {"app", 11},
    {"", 12}, // main.cpp
};

struct Include
{
    std::string file; // relative to src/
    std::string target;
};

// The folder a file of src/ lies in, as the layers name it: "app",
// "gengine/engine".
std::string folderOf(const std::string& relative)
{
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? "" : relative.substr(0, slash);
}

std::vector<std::string> programFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot))
    {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            files.push_back(fs::relative(entry.path(), sourceRoot).generic_string());
    }
    return files;
}

// Quoted includes give the program's own headers, angle brackets the
// system's.
std::vector<Include> includesOf(const std::string& file, bool quoted)
{
    const std::regex pattern(quoted ? R"re(^\s*#\s*include\s*"([^"]+)")re"
                                    : R"re(^\s*#\s*include\s*<([^>]+)>)re");
    std::ifstream in(sourceRoot / file);
    std::vector<Include> found;
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, pattern))
            found.push_back({file, match[1]});
    return found;
}

// What is wrong with `file` including `target` (both relative to src/), or
// nothing: the include names a folder of a layer, its own or one below.
std::string wrongInclude(const std::string& file, const std::string& target)
{
    const std::string from = folderOf(file);
    const std::string to = folderOf(target);
    if (layerHeights.count(from) != 1)
        return file + " is in a folder of no layer";
    if (layerHeights.count(to) != 1)
        return file + " includes \"" + target + "\" without its folder";
    if (to != from && layerHeights.at(to) >= layerHeights.at(from))
        return file + " (" + from + ") includes \"" + target + "\" (" + to +
               "), which is not below it";
    return "";
}

TEST(Layers, AnIncludeIsJudgedByTheFoldersOfBothEnds)
{
    const struct
    {
        const char* file;
        const char* target;
        bool allowed;
    } cases[] = {
        {"gengine/engine/Engine.cpp", "gengine/engine/Camera.h", true},
        {"marks/BodySight.h", "gengine/objects/Object.h", true},
        {"gengine/objects/Background.cpp", "gengine/engine/Camera.h", false}, // reaches up
        {"gengine/engine/Engine.h", "marks/SceneMarks.h", false},             // reaches up
        {"gengine/render/Bloom.cpp", "jump/CameraFlight.h", false},           // a sibling
        {"gengine/engine/Engine.cpp", "Engine.h", false},                     // no folder
        {"elsewhere/Thing.cpp", "view/View.h", false},                        // no layer
        {"main.cpp", "app/CommandLine.h", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrongInclude(c.file, c.target).empty(), c.allowed)
            << c.file << " -> " << c.target << ": " << wrongInclude(c.file, c.target);
}

TEST(Layers, IncludesPointDownAndNameTheirFolder)
{
    const std::vector<std::string> files = programFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        for (const Include& include : includesOf(file, true))
        {
            EXPECT_EQ(wrongInclude(file, include.target), "");
            EXPECT_TRUE(fs::is_regular_file(sourceRoot / include.target))
                << file << " includes \"" << include.target << "\", which is not there";
        }
}

TEST(Layers, TheEngineUsesNoWindowSystemFontOrImageFileHeader)
{
    const std::vector<std::string> forbidden = {"X11/", "ft2build.h", "freetype", "png.h",
                                                "GL/glx.h"};
    for (const std::string& file : programFiles())
    {
        if (folderOf(file).rfind("gengine", 0) != 0)
            continue;
        for (const Include& include : includesOf(file, false))
            for (const std::string& name : forbidden)
                EXPECT_EQ(include.target.find(name), std::string::npos)
                    << file << " includes <" << include.target << ">";
    }
}

// A header and its source are one unit: "gengine/Engine".
std::string unitOf(const std::string& file)
{
    return file.substr(0, file.rfind('.'));
}

TEST(Layers, NoUnitReachesItselfThroughItsIncludes)
{
    std::map<std::string, std::set<std::string>> edges;
    for (const std::string& file : programFiles())
        for (const Include& include : includesOf(file, true))
            if (unitOf(include.target) != unitOf(file))
                edges[unitOf(file)].insert(unitOf(include.target));
    std::map<std::string, int> state; // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        for (const std::string& next : edges[unit])
        {
            if (state[next] == 1)
            {
                std::string loop;
                for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
                    loop += *at + " -> ";
                ADD_FAILURE() << "include loop: " << loop << next;
            }
            else if (state[next] == 0)
            {
                visit(next);
            }
        }
        path.pop_back();
        state[unit] = 2;
    };
    const std::map<std::string, std::set<std::string>> units = edges;
    for (const auto& unit : units)
        if (state[unit.first] == 0)
            visit(unit.first);
}
} // namespace
