// SceneTable: the 19 bodies of the scene, one row each, in list order.
//
// Everything that names a body reads it from here: the catalogue that
// builds the scene, the follow camera, the tests, the benchmark and the
// asset generator. Adding a body is one row plus its files.
#pragma once

#include <string>
#include <vector>

namespace GE
{

enum class BodyKind
{
    Background,
    Sun,
    Planet,
    Moon,
    Rings,
    Ship
};

// Which setter a texture goes through; `slot` only counts for Diffuse.
enum class TextureSetter
{
    Diffuse, // setTexture(path, slot)
    Add,     // addTexture(path)
    Specular,
    Noise
};

struct TextureUse
{
    TextureSetter setter;
    int slot;
    const char* file; // stem under textures/, without ".bmp"
};

// Where the follow camera sits next to a body: `distance` back along X
// (towards x = 0 on the negative side), at height `eyeHeight`, and
// `eyeZOffset` along Z.
struct FollowView
{
    float distance;
    float eyeHeight;
    float eyeZOffset;
};

// A colour the way-finding marks give a body: its orbit line, and the hint
// of colour in its far point.
struct Tint
{
    float red, green, blue;
};

struct SceneBody
{
    int index;         // place in Engine::objects: draw, update and follow order
    const char* name;  // file stem: shader pair, first texture, model
    const char* title; // what a person calls it
    BodyKind kind;
    // Planets and moons: radius = 1.27 x relativeSize. Moons and rings
    // copy their parent's orbit, speed (and the rings its tilt).
    float relativeSize;
    float orbitDistance; // negative: starts on the far side
    float orbitSpeed;    // orbital degrees per frame
    float axialTilt;     // degrees about X
    float moonDistance;  // moons: from the parent's centre
    int parent;          // moons and rings: the planet they ride with; else -1
    std::vector<TextureUse> textures;  // in setter order
    std::vector<const char*> programs; // shader pair stems, in load order
    const char* model;                 // stem under models/, or nullptr
    bool followed;                     // reached by the follow camera's 'n'
    FollowView view;                   // where the follow camera sits
    Tint tint; // soft and distinct, close to the body's own colour; moons paler
};

class SceneTable
{
public:
    // Row i is the body at index i.
    static const std::vector<SceneBody>& bodies();
    static const SceneBody& body(int index);
    // The one body of a kind that occurs once (Background, Sun, Ship).
    static const SceneBody& onlyOf(BodyKind kind);

    // The index of the body with this name, or -1.
    static int indexOf(const std::string& name);
    // The body named for people ("Saturn"), or "" outside the table.
    static const char* bodyName(int index);
    // The index of the ordinal-th planet from the Sun (1 to 9), or -1.
    static int planetIndex(int ordinal);
    // The indices 'n' steps through, ascending.
    static std::vector<int> followedBodies();
    // The follow step of 'n': the next followed index after `index`,
    // wrapping after the last to the first.
    static int nextFollowed(int index);
    // Where the camera sits when it follows `index`.
    static const FollowView& followView(int index);

    // The bloom post-process's shader pair stem.
    static const char* const bloomProgram;
    // The shader pair stems of the bloom's passes while the scene is drawn
    // smaller than the window (reduction, blur, combination), and of the
    // pass that then brings the picture up to the window.
    static const char* const reduceProgram;
    static const char* const blurProgram;
    static const char* const combineProgram;
    static const char* const upscaleProgram;
    // The post-process's shader pair stems: the bloom's, then those above.
    static const std::vector<std::string>& postProcessPrograms();
    // The shader pair stem of the orbit lines, drawn over the picture.
    static const char* const orbitLinesProgram;
    // Every texture stem the scene loads, first use first, each once.
    static std::vector<std::string> textureFiles();
    // Every shader pair stem: the post-process's, the orbit lines', then
    // the bodies' in order.
    static std::vector<std::string> programFiles();
    // Every model stem.
    static std::vector<std::string> modelFiles();

    // Paths as the program opens them, relative to its run folder.
    static std::string texturePath(const std::string& stem);
    static std::string shaderPath(const std::string& stem, const char* extension);
    static std::string modelPath(const std::string& stem);
};

// Hands one texture of a row to anything with the four texture setters.
template <typename Target>
void applyTexture(Target& target, const TextureUse& use)
{
    const std::string path = SceneTable::texturePath(use.file);
    switch (use.setter)
    {
    case TextureSetter::Diffuse:
        target.setTexture(path, use.slot);
        break;
    case TextureSetter::Add:
        target.addTexture(path);
        break;
    case TextureSetter::Specular:
        target.setSpecularTexture(path);
        break;
    case TextureSetter::Noise:
        target.setNoiseTexture(path);
        break;
    }
}

} // namespace GE
