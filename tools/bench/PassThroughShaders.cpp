// PassThroughShaders: the sampler each body's first texture arrives in
// follows the draw protocol: "texDiffuse" for the moons, "texDiffuse0" for
// everything else.
#include "PassThroughShaders.h"

#include "PassThrough.h"
#include "gengine/SceneTable.h"

#include <fstream>

namespace
{
// Pass 1 passes the scene on, 2 to 5 the previous half-size result, 6 the
// sum of both. Both reads are made in every pass and the pass only selects,
// as a branch would cost a software rasteriser both sides anyway.
const char* const bloomFragment =
    "uniform int pass;\n"
    "uniform sampler2D texOriginal;\n"
    "uniform sampler2D texPost;\n"
    "void main()\n"
    "{\n"
    "    vec4 original = texture2D(texOriginal, gl_TexCoord[0].st);\n"
    "    vec4 post = texture2D(texPost, gl_TexCoord[0].st);\n"
    "    gl_FragColor = pass == 1 ? original : (pass == 6 ? original + post : post);\n"
    "}\n";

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
    for (const GE::SceneBody& body : GE::SceneTable::bodies())
    {
        const char* sampler = body.kind == GE::BodyKind::Moon ? "texDiffuse" : "texDiffuse0";
        for (const char* program : body.programs)
            written = written && writeText(folder + "/" + program + ".vert", passThroughVertex) &&
                      writeText(folder + "/" + program + ".frag", samplerFragment(sampler));
    }
    return written;
}
