// PassThroughShaders: the sampler each body's first texture arrives in
// follows the draw protocol: "texDiffuse" for the moons, "texDiffuse0" for
// everything else.
#include "PassThroughShaders.h"

#include "PassThrough.h"
#include "gengine/objects/SceneTable.h"

#include <fstream>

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
    const std::string blur = folder + "/" + GE::SceneTable::blurProgram;
    const std::string upscale = folder + "/" + GE::SceneTable::upscaleProgram;
    bool written = writeText(bloom + ".vert", quadVertex) && writeText(bloom + ".frag", bloomFragment) &&
                   writeText(blur + ".vert", quadVertex) &&
                   writeText(blur + ".frag", samplerFragment("texPost")) &&
                   writeText(upscale + ".vert", quadVertex) &&
                   writeText(upscale + ".frag", samplerFragment("texPicture"));
    for (const GE::SceneBody& body : GE::SceneTable::bodies())
    {
        const char* sampler = body.kind == GE::BodyKind::Moon ? "texDiffuse" : "texDiffuse0";
        for (const char* program : body.programs)
            written = written && writeText(folder + "/" + program + ".vert", passThroughVertex) &&
                      writeText(folder + "/" + program + ".frag", samplerFragment(sampler));
    }
    return written;
}
