// PassThroughShaders: the sampler each body's first texture arrives in
// follows the draw protocol: "texDiffuse" for the moons, "texDiffuse0" for
// everything else.
#include "PassThroughShaders.h"

#include "PassThrough.h"
#include "gengine/objects/SceneTable.h"

#include <fstream>
#include <utility>

namespace
{
bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}
} // namespace

bool writePassThroughShaders(const std::string& folder)
{
    const std::string bloom = folder + "/" + GE::SceneTable::bloomProgram;
    bool written = writeText(bloom + ".vert", quadVertex) && writeText(bloom + ".frag", bloomFragment);
    // The passes below scale 1: one read of the image each works on.
    const std::pair<const char*, const char*> scaledPasses[] = {
        {GE::SceneTable::reduceProgram, "texOriginal"},
        {GE::SceneTable::blurProgram, "texPost"},
        {GE::SceneTable::combineProgram, "texOriginal"},
        {GE::SceneTable::upscaleProgram, "texPicture"},
    };
    for (const auto& pass : scaledPasses)
    {
        const std::string stem = folder + "/" + pass.first;
        written = written && writeText(stem + ".vert", quadVertex) &&
                  writeText(stem + ".frag", samplerFragment(pass.second));
    }
    for (const GE::SceneBody& body : GE::SceneTable::bodies())
    {
        const char* sampler = body.kind == GE::BodyKind::Moon ? "texDiffuse" : "texDiffuse0";
        for (const char* program : body.programs)
            written = written && writeText(folder + "/" + program + ".vert", passThroughVertex) &&
                      writeText(folder + "/" + program + ".frag", samplerFragment(sampler));
    }
    return written;
}
