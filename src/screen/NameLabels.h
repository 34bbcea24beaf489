// NameLabels: which bodies' names stand beside them on the screen, and how
// far each has faded in. Works on rectangles in window pixels and knows
// nothing of OpenGL or fonts: the caller projects the bodies and measures
// the text.
//
// A name shows when its body is in front of the eye, not behind a nearer
// body, and on the screen, beside the body on its right or else its left
// (or, for a disc, above or below it), a margin clear of every other name
// and clear of every small body's point; where two names would come too close, the one of the body that
// looks larger (nearer, or bigger) stands. A moon's name waits
// until the moon is far enough from its planet on the screen to be told
// apart from it. Names fade in and out over a fixed time.
#pragma once

#include <map>
#include <vector>

namespace screen
{

struct NameCandidate
{
    int body = -1;   // index in the scene
    int parent = -1; // a moon's planet, or -1
    double x = 0.0, y = 0.0; // the body's centre, window pixels from the bottom left
    double discRadius = 0.0; // pixels
    double angularSize = 0.0; // radius over distance: what "looks larger" compares
    bool visible = false;     // in front of the eye and not hidden by a nearer body
    int textWidth = 0;
    int textHeight = 0;
};

struct NameRect
{
    int left = 0, bottom = 0, width = 0, height = 0;
    bool overlaps(const NameRect& other) const;
};

struct PlacedName
{
    int body = -1;
    NameRect rect;
};

class NameLabels
{
public:
    enum class Side
    {
        Right,
        Left,
        Above,
        Below
    };
    // Where the name of a body sits: beside its disc, or beside the glow of
    // its point when the disc is smaller than that, centred on it.
    static NameRect placeBeside(const NameCandidate& candidate, Side side = Side::Right);
    // The names that stand this frame, most important first.
    static std::vector<PlacedName> declutter(const std::vector<NameCandidate>& candidates,
                                             int windowWidth, int windowHeight);

    // Moves every name's opacity towards 1 if it stands in `placed`, towards
    // 0 otherwise, by the time since the previous step; a name fading out
    // keeps the place it had last.
    void step(const std::vector<PlacedName>& placed, int nowMs);
    // Names with an opacity above 0, with their places.
    struct Shown
    {
        PlacedName name;
        float opacity;
    };
    std::vector<Shown> shown() const;
    // Exactly the names in `placed`, each wholly shown, whatever stood
    // before.
    void standAtOnce(const std::vector<PlacedName>& placed);
    // Forget every name at once (the names were switched off).
    void clear();

    static const int fadeMs = 250;
    // The least room between two names, in pixels.
    static constexpr int margin = 6;
    // How far apart a moon and its planet must be, in pixels beyond the
    // planet's disc, before the moon is named.
    static const int moonSeparation = 24;

private:
    struct State
    {
        PlacedName name;
        float opacity = 0.0f;
    };
    std::map<int, State> states;
    int lastMs = -1;
};

} // namespace screen
