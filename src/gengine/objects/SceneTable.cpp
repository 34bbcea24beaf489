// SceneTable: the rows, and the lists and look-ups drawn from them.
#include "gengine/objects/SceneTable.h"

#include <algorithm>
#include <cassert>

namespace GE
{

namespace
{
using S = TextureSetter;
using K = BodyKind;

// The camera's place next to a body that has no view of its own.
const FollowView otherView = {15.0f, 0.0f, 0.0f};
// The tint of a body with neither an orbit line nor a far point.
const Tint grey = {0.6f, 0.6f, 0.6f};

// Rows must stand in index order, because body() looks up by position while the searches return
// the index field. Parents are such indices too: the moon in row 4 rides with 5, the earth, so a
// row put in the middle shifts both the indices and the parents after it. Moons and rings leave
// orbit distance and speed at 0, as they take these from their parent.
std::vector<SceneBody> makeRows()
{
    // index, name, title, kind, relativeSize, orbitDistance, orbitSpeed,
    // axialTilt, moonDistance, parent, textures, programs, model, followed,
    // view, tint
    return {
        {0, "background", "star background", K::Background, 0, 0, 0, 0, 0, -1,
         {{S::Diffuse, 0, "stars"}}, {}, nullptr, false, otherView, grey},
        {1, "sun", "Sun", K::Sun, 0, 0, 0, 0, 0, -1,
         {{S::Diffuse, 0, "sun"}, {S::Diffuse, 1, "sun_spots"}, {S::Noise, 0, "normal_noise"}},
         {"sun", "sun_corona"}, nullptr, false, otherView, {1.0f, 1.0f, 1.0f}},
        {2, "mercury", "Mercury", K::Planet, 0.38f, 69.8f, 0.01f, 2.1f, 0, -1,
         {{S::Diffuse, 0, "mercury"}, {S::Noise, 0, "noise"}},
         {"mercury"}, nullptr, true, {3.0f, 1.0f, 6.0f}, {0.62f, 0.58f, 0.55f}},
        {3, "venus", "Venus", K::Planet, 0.95f, -108.9f, 0.01f, 177.3f, 0, -1,
         {{S::Diffuse, 0, "venus"}, {S::Diffuse, 1, "venus_lava"}, {S::Diffuse, 2, "perlin_noise"},
          {S::Noise, 0, "noise"}},
         {"venus"}, nullptr, true, {5.0f, 2.0f, 6.0f}, {0.80f, 0.70f, 0.45f}},
        {4, "moon", "Moon", K::Moon, 0.27f, 0, 0, 0, 3.0f, 5,
         {{S::Add, 0, "moon"}, {S::Noise, 0, "noise"}},
         {"moon"}, nullptr, true, {3.0f, 0.0f, 0.0f}, {0.62f, 0.64f, 0.68f}},
        {5, "earth", "Earth", K::Planet, 1.0f, 152.0f, 0.01f, 23.4f, 0, -1,
         {{S::Diffuse, 0, "earth"}, {S::Diffuse, 1, "earth_night"}, {S::Diffuse, 2, "earth_clouds"},
          {S::Specular, 0, "earth_spec"}, {S::Noise, 0, "noise"}},
         {"earth"}, nullptr, true, {3.0f, 1.0f, 6.0f}, {0.40f, 0.60f, 0.90f}},
        {6, "mars", "Mars", K::Planet, 0.53f, 249.2f, 0.01f, 25.19f, 0, -1,
         {{S::Diffuse, 0, "mars"}, {S::Noise, 0, "noise"}},
         {"mars"}, nullptr, true, {5.0f, 1.0f, 6.0f}, {0.85f, 0.45f, 0.35f}},
        {7, "io", "Io", K::Moon, 0.28f, 0, 0, 0, -25.0f, 11,
         {{S::Add, 0, "io"}, {S::Noise, 0, "noise"}},
         {"io"}, nullptr, true, {3.0f, 0.0f, 0.0f}, {0.82f, 0.78f, 0.48f}},
        {8, "europa", "Europa", K::Moon, 0.24f, 0, 0, 0, 25.5f, 11,
         {{S::Add, 0, "europa"}, {S::Noise, 0, "noise"}},
         {"europa"}, nullptr, true, {3.0f, 0.0f, 0.0f}, {0.70f, 0.68f, 0.62f}},
        {9, "ganymede", "Ganymede", K::Moon, 0.41f, 0, 0, 0, -37.0f, 11,
         {{S::Add, 0, "ganymede"}, {S::Noise, 0, "noise"}},
         {"ganymede"}, nullptr, true, {3.0f, 0.0f, 0.0f}, {0.64f, 0.62f, 0.60f}},
        {10, "callisto", "Callisto", K::Moon, 0.37f, 0, 0, 0, 37.8f, 11,
         {{S::Add, 0, "callisto"}, {S::Noise, 0, "noise"}},
         {"callisto"}, nullptr, true, {3.0f, 0.0f, 0.0f}, {0.56f, 0.54f, 0.52f}},
        {11, "jupiter", "Jupiter", K::Planet, 11.2f, 800.0f, 0.001f, 3.13f, 0, -1,
         {{S::Diffuse, 0, "jupiter"}, {S::Diffuse, 1, "jupiter_blur_mask"},
          {S::Specular, 0, "jupiter_spec"}, {S::Noise, 0, "noise"}},
         {"jupiter"}, nullptr, true, {30.0f, 0.0f, -50.0f}, {0.85f, 0.68f, 0.50f}},
        {12, "saturn", "Saturn", K::Planet, 9.4f, -1500.0f, 0.001f, 3.13f, 0, -1,
         {{S::Diffuse, 0, "saturn"}, {S::Diffuse, 1, "saturn_blur_mask"},
          {S::Specular, 0, "saturn_spec"}, {S::Noise, 0, "noise"}},
         {"saturn"}, nullptr, true, {40.0f, 15.0f, -40.0f}, {0.82f, 0.76f, 0.52f}},
        {13, "saturn_rings", "Saturn's rings", K::Rings, 0, 0, 0, 0, 0, 12,
         {{S::Diffuse, 0, "saturn_rings"}, {S::Diffuse, 1, "saturn_rings_alpha"},
          {S::Noise, 0, "noise"}},
         {"saturn_rings"}, "saturn_rings", false, otherView, grey},
        {14, "uranus", "Uranus", K::Planet, 4.0f, 3000.0f, 0.001f, 90.77f, 0, -1,
         {{S::Diffuse, 0, "uranus"}, {S::Noise, 0, "noise"}},
         {"uranus"}, nullptr, true, {35.0f, 1.0f, -24.0f}, {0.50f, 0.80f, 0.82f}},
        {15, "uranus_rings", "Uranus's rings", K::Rings, 0, 0, 0, 0, 0, 14,
         {{S::Diffuse, 0, "uranus_rings"}, {S::Diffuse, 1, "uranus_rings_alpha"},
          {S::Noise, 0, "noise"}},
         {"uranus_rings"}, "uranus_rings", false, otherView, grey},
        {16, "neptune", "Neptune", K::Planet, 3.88f, -4500.0f, 0.001f, 28.32f, 0, -1,
         {{S::Diffuse, 0, "neptune"}, {S::Noise, 0, "noise"}},
         {"neptune"}, nullptr, true, {35.0f, 0.0f, 0.0f}, {0.42f, 0.52f, 0.92f}},
        {17, "pluto", "Pluto", K::Planet, 0.18f, 7375.0f, 0.001f, 119.6f, 0, -1,
         {{S::Diffuse, 0, "pluto"}, {S::Noise, 0, "noise"}},
         {"pluto"}, nullptr, true, {2.0f, 0.0f, 0.0f}, {0.72f, 0.62f, 0.58f}},
        {18, "ship", "ship", K::Ship, 0, 0, 0, 0, 0, -1,
         {{S::Diffuse, 0, "ship"}, {S::Diffuse, 1, "ship_glow"}, {S::Specular, 0, "ship_spec"},
          {S::Noise, 0, "noise"}},
         {"ship"}, "ship", false, otherView, grey},
    };
}

bool inTable(int index)
{
    // The size is cast so that the comparison stays signed: 0 to 18 pass, -1 and 19 do not.
    return index >= 0 && index < static_cast<int>(SceneTable::bodies().size());
}

void addOnce(std::vector<std::string>& list, const std::string& item)
{
    // A linear search keeps the list in order of first use, which a set would lose. "noise" stands
    // in many rows but enters the list once.
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}
} // namespace

// These are bare stems; shaderPath adds folder and extension. Being pointers to literals, they are
// set before any start-up code runs, so the lists built from them can be asked for at any time.
const char* const SceneTable::bloomProgram = "bloom";
const char* const SceneTable::reduceProgram = "reduce";
const char* const SceneTable::blurProgram = "blur";
const char* const SceneTable::combineProgram = "combine";
const char* const SceneTable::upscaleProgram = "upscale";
const char* const SceneTable::orbitLinesProgram = "orbit_lines";

const std::vector<std::string>& SceneTable::postProcessPrograms()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. programFiles starts from a copy of this list.
    static const std::vector<std::string> stems = {bloomProgram, reduceProgram, blurProgram,
                                                   combineProgram, upscaleProgram};
    return stems;
}

const std::vector<SceneBody>& SceneTable::bodies()
{
    // Made once, on first use, and not changed afterwards. That is what lets body(), onlyOf() and
    // followView() hand out references into the rows.
    static const std::vector<SceneBody> rows = makeRows();
    return rows;
}

const SceneBody& SceneTable::body(int index)
{
    // The check is gone when NDEBUG is defined, so the index must be valid already; bodyName and
    // followView test inTable before they call.
    assert(inTable(index));
    return bodies()[static_cast<std::size_t>(index)];
}

const SceneBody& SceneTable::onlyOf(BodyKind kind)
{
    const std::vector<SceneBody>& rows = bodies();
    // The first match wins, so a kind with several rows would give its earliest: Planet would
    // return mercury. A kind without a row has no valid result.
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [kind](const SceneBody& body) { return body.kind == kind; });
    assert(row != rows.end());
    return *row;
}

int SceneTable::indexOf(const std::string& name)
{
    // Compares the file stem, case included, and not the title: "saturn" gives 12, "Saturn" gives
    // -1.
    for (const SceneBody& row : bodies())
        if (name == row.name)
            return row.index;
    return -1;
}

const char* SceneTable::bodyName(int index)
{
    return inTable(index) ? body(index).title : "";
}

int SceneTable::planetIndex(int ordinal)
{
    int seen = 0;
    // The counter moves only on planet rows, since && stops before ++seen on the others. Ordinal 5
    // passes mercury, venus, earth and mars and returns 11, jupiter; 0 or 10 matches nothing and
    // gives -1. The planets' rows must therefore stay in order from the Sun.
    for (const SceneBody& row : bodies())
        if (row.kind == BodyKind::Planet && ++seen == ordinal)
            return row.index;
    return -1;
}

// Ascending because the rows are; nextFollowed relies on that when it takes the front as lowest
// and the back as highest. Today this gives 2 to 12, 14, 16 and 17.
std::vector<int> SceneTable::followedBodies()
{
    std::vector<int> indices;
    for (const SceneBody& row : bodies())
        if (row.followed)
            indices.push_back(row.index);
    return indices;
}

int SceneTable::nextFollowed(int index)
{
    // At least one row must be followed, or front() and back() have nothing to return.
    const std::vector<int> followed = followedBodies();
    ++index;
    // Past the last followed body the step wraps: from 17, 18 exceeds the back and gives 2. This
    // test also bounds the loop below, which at the latest stops at the back. From 12 the loop
    // skips 13, the rings, and returns 14.
    if (index > followed.back())
        return followed.front();
    // Below the first followed body the step is a plain +1, as it always was.
    while (index > followed.front() && !body(index).followed)
        ++index;
    return index;
}

const FollowView& SceneTable::followView(int index)
{
    // inTable has to come first, as body() takes valid indices only. A view written in a row that
    // is not followed has no effect here: the sun gets otherView, like an index outside the table.
    return inTable(index) && body(index).followed ? body(index).view : otherView;
}

std::vector<std::string> SceneTable::textureFiles()
{
    std::vector<std::string> files;
    // Row order, then setter order within a row, so the list opens with stars, sun, sun_spots and
    // normal_noise.
    for (const SceneBody& row : bodies())
        for (const TextureUse& use : row.textures)
            addOnce(files, use.file);
    return files;
}

std::vector<std::string> SceneTable::programFiles()
{
    // A copy, so the additions below leave the shared static list as it was.
    std::vector<std::string> files = postProcessPrograms();
    files.push_back(orbitLinesProgram);
    for (const SceneBody& row : bodies())
        for (const char* program : row.programs)
            addOnce(files, program);
    return files;
}

std::vector<std::string> SceneTable::modelFiles()
{
    std::vector<std::string> files;
    for (const SceneBody& row : bodies())
        if (row.model != nullptr)
            addOnce(files, row.model);
    return files;
}

std::string SceneTable::texturePath(const std::string& stem)
{
    // The double slash is part of the result: "earth" gives textures//earth.bmp, which does not
    // compare equal to a path spelt with one slash.
    return "textures//" + stem + ".bmp";
}

std::string SceneTable::shaderPath(const std::string& stem, const char* extension)
{
    // Nothing is put between stem and extension, so the extension must bring its own dot.
    return "shaders//" + stem + extension;
}

std::string SceneTable::modelPath(const std::string& stem)
{
    return "models//" + stem + ".ms3d";
}

} // namespace GE
