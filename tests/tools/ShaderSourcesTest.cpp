// ShaderSources on small source folders written for each case: a good
// folder gives the copies and the filled programs byte for byte; each
// fault of the table or a shared source stops it with a message saying
// which, and the repository's own table makes every file the catalogue
// names.
#include "ShaderSources.h"

#include "gengine/objects/SceneTable.h"
#include "TestFiles.h"
#include "TestName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A block starts with a name at the line's first column and runs on through the indented lines
// below it, with spaces or a tab as the indent. The rock block takes both stages from shared
// sources. The gas block gives only a vertex stage, because gas.frag stands in the folder as a
// whole file.
const char* const goodTable = "# a comment\n"
                              "rock\n"
                              "    vertex = common.vert\n"
                              "    fragment = bare.frag\n"
                              "    name = Rock\n"
                              "    tint = vec3(1.0, 0.9, 0.8)\n"
                              "\n"
                              "gas\n"
                              "\tvertex = common.vert\n";
const char* const commonVert = "void main() { gl_Position = ftransform(); }\n";
// One placeholder sits in a comment and one in code, so the expected rock.frag shows that filling
// works on plain text wherever the key stands.
const char* const bareFrag = "// @name@ is bare\nconst vec3 tint = @tint@;\nvoid main() { gl_FragColor = vec4(tint, 0.0); }\n";

// A source folder: one file written out whole, the shared sources and the
// table, with one file's text replaced where a case asks.
struct Folder
{
    TempDir source;
    TempDir output;
    // Each change is a path relative to the source folder and its new text; with no changes the
    // folder is the good one.
    explicit Folder(const std::vector<std::pair<std::string, std::string>>& changes = {})
    {
        fs::create_directories(source.file("shading"));
        std::vector<std::pair<std::string, std::string>> files = {{"gas.frag", "void main() {}\n"},
                                                                  {"shading/common.vert", commonVert},
                                                                  {"shading/bare.frag", bareFrag},
                                                                  {"shading/programs.txt", goodTable}};
        // Paths are compared as exact strings. A change to shading/bare.frag replaces that entry,
        // while rock.frag matches none of the four and is added as a fifth file.
        for (const auto& change : changes)
        {
            bool replaced = false;
            for (auto& file : files)
                if (file.first == change.first)
                {
                    file.second = change.second;
                    replaced = true;
                }
            if (!replaced)
                files.push_back(change);
        }
        // Leaving out happens after the merge, so a case can withhold a default file that the
        // table still names.
        for (const auto& file : files)
            if (file.second != "<none>")
                writeFile(source.file(file.first), file.second);
    }
};

TEST(ShaderSources, CopiesWholeFilesAndFillsTheSharedOnes)
{
    Folder folder;
    int written = 0;
    std::string error;
    ASSERT_TRUE(ShaderSources::write(folder.source.path(), folder.output.path(), written, error)) << error;
    // The four are gas.frag copied whole, and gas.vert, rock.vert and rock.frag made from the
    // table; the shared sources and the table do not count.
    EXPECT_EQ(written, 4);
    EXPECT_EQ(readFile(folder.output.file("gas.frag")), "void main() {}\n");
    EXPECT_EQ(readFile(folder.output.file("gas.vert")), commonVert);
    EXPECT_EQ(readFile(folder.output.file("rock.vert")), commonVert);
    EXPECT_EQ(readFile(folder.output.file("rock.frag")),
              "// Rock is bare\nconst vec3 tint = vec3(1.0, 0.9, 0.8);\nvoid main() { gl_FragColor = vec4(tint, 0.0); }\n");
    EXPECT_FALSE(fs::exists(folder.output.file("programs.txt")));
    EXPECT_FALSE(fs::exists(folder.output.file("bare.frag")));
}

struct FaultCase
{
    const char* name;
    const char* file;
    const char* text; // "<none>" leaves the file out
    // A part of the expected error, looked for with find, so the full text may hold more on either
    // side.
    const char* message;
};

const FaultCase faults[] = {
    {"a key no source uses", "shading/programs.txt",
     "rock\n    vertex = common.vert\n    fragment = bare.frag\n    name = Rock\n    tint = x\n    glow = 2.0\n",
     "rock: no source uses glow"},
    {"a placeholder without a word", "shading/programs.txt",
     "rock\n    vertex = common.vert\n    fragment = bare.frag\n    name = Rock\n", "rock.frag from shading/bare.frag: no word for @tint@"},
    {"a lone at sign", "shading/bare.frag", "// @name@ @ @tint@\n@", "an @ that opens no @key@"},
    {"a shared source missing", "shading/bare.frag", "<none>", "rock: cannot read shading/bare.frag"},
    {"a file both whole and made", "rock.frag", "void main() {}\n",
     "rock.frag is both written out whole and made from shading/bare.frag"},
    {"a program given twice", "shading/programs.txt", "gas\n    vertex = common.vert\ngas\n    vertex = common.vert\n",
     "programs.txt:3: gas has a block already, at line 1"},
    {"a key twice", "shading/programs.txt", "gas\n    vertex = common.vert\n    vertex = common.vert\n",
     "programs.txt:3: gas gives vertex twice"},
    {"a word before any program", "shading/programs.txt", "    vertex = common.vert\n",
     "programs.txt:1: \"vertex = common.vert\" belongs to no program"},
    {"a line without an equals sign", "shading/programs.txt", "gas\n    vertex common.vert\n",
     "programs.txt:2: expected key = words"},
    {"a program's name with a space", "shading/programs.txt", "gas giant\n    vertex = common.vert\n",
     "programs.txt:1: a program's name is letters"},
    {"a program made from nothing", "shading/programs.txt", "gas\n", "programs.txt:1: gas names no source"},
};

class ShaderSourcesFault : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(ShaderSourcesFault, StopsAndSaysWhich)
{
    const FaultCase& c = GetParam();
    Folder folder({std::make_pair(std::string(c.file), std::string(c.text))});
    int written = 0;
    std::string error;
    EXPECT_FALSE(ShaderSources::write(folder.source.path(), folder.output.path(), written, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// GoogleTest takes only letters, digits and underscores in these names, while the rows' names have
// spaces and an apostrophe, so they pass through testName first.
INSTANTIATE_TEST_SUITE_P(Table, ShaderSourcesFault, ::testing::ValuesIn(faults),
                         [](const ::testing::TestParamInfo<FaultCase>& param) {
                             return testName(param.param.name);
                         });

// The repository's sources: every program the scene loads has both files,
// and nothing made is left with a placeholder in it.
TEST(ShaderSources, TheRepositorysTableMakesEveryProgramTheSceneLoads)
{
    TempDir output;
    int written = 0;
    std::string error;
    ASSERT_TRUE(ShaderSources::write(std::string(VELMORA_SOURCE_DIR) + "/shaders", output.path(), written, error))
        << error;
    for (const std::string& stem : GE::SceneTable::programFiles())
        for (const char* ending : {".vert", ".frag"})
        {
            const std::string file = output.file(stem + ending);
            // A missing file ends the test here, before the next line tries to read it.
            ASSERT_TRUE(fs::exists(file)) << stem << ending;
            // A single @ anywhere fails this, even in a comment of a file copied whole.
            EXPECT_EQ(readFile(file).find('@'), std::string::npos) << stem << ending;
        }
}

// Each source is written once: a program whose stage is another's, byte for
// byte, takes it from the shared folder instead of a copy of its own.
TEST(ShaderSources, NoTwoSourcesInTheRepositoryAreTheSame)
{
    // These are the sources, not the made files, which may well be equal: in the small folder
    // gas.vert and rock.vert both come out as common.vert.
    std::vector<std::pair<std::string, std::string>> sources;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(VELMORA_SOURCE_DIR) + "/shaders"))
        if (entry.path().extension() == ".vert" || entry.path().extension() == ".frag")
            sources.emplace_back(entry.path().string(), readFile(entry.path().string()));
    // Without this, a wrong or nearly empty folder would leave the loops below little or nothing
    // to compare, and the test would pass.
    ASSERT_GT(sources.size(), 2u);
    for (std::size_t i = 0; i < sources.size(); ++i)
        for (std::size_t j = i + 1; j < sources.size(); ++j)
            EXPECT_NE(sources[i].second, sources[j].second) << sources[i].first << " and " << sources[j].first;
}
} // namespace
