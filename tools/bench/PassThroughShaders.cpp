// PassThroughShaders: the sampler each body's first texture arrives in
// follows the draw protocol: "texDiffuse" for the moons, "texDiffuse0" for
// everything else.
#include "PassThroughShaders.h"

#include <fstream>

namespace
{
struct Pair
{
    const char* name;
    const char* sampler;
};

const Pair bodies[] = {
    {"sun", "texDiffuse0"},      {"sun_corona", "texDiffuse0"},  {"mercury", "texDiffuse0"},
    {"venus", "texDiffuse0"},    {"earth", "texDiffuse0"},       {"mars", "texDiffuse0"},
    {"jupiter", "texDiffuse0"},  {"saturn", "texDiffuse0"},      {"uranus", "texDiffuse0"},
    {"neptune", "texDiffuse0"},  {"pluto", "texDiffuse0"},       {"moon", "texDiffuse"},
    {"io", "texDiffuse"},        {"europa", "texDiffuse"},       {"ganymede", "texDiffuse"},
    {"callisto", "texDiffuse"},  {"saturn_rings", "texDiffuse0"}, {"uranus_rings", "texDiffuse0"},
    {"ship", "texDiffuse0"},
};

const char* const bodyVertex = "void main()\n"
                               "{\n"
                               "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                               "    gl_Position = ftransform();\n"
                               "}\n";

// The quad's corners are already in clip space.
const char* const bloomVertex = "void main()\n"
                                "{\n"
                                "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                "    gl_Position = gl_Vertex;\n"
                                "}\n";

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

std::string bodyFragment(const char* sampler)
{
    return std::string("uniform sampler2D ") + sampler +
           ";\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = texture2D(" +
           sampler + ", gl_TexCoord[0].st);\n}\n";
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}
} // namespace

bool writePassThroughShaders(const std::string& folder)
{
    bool written = writeText(folder + "/bloom.vert", bloomVertex) &&
                   writeText(folder + "/bloom.frag", bloomFragment);
    for (const Pair& pair : bodies)
        written = written && writeText(folder + "/" + pair.name + ".vert", bodyVertex) &&
                  writeText(folder + "/" + pair.name + ".frag", bodyFragment(pair.sampler));
    return written;
}
