// KeyTable: every key the window answers to, what it does, and how the
// help tells of it: one row for each line of the help.
//
// The camera and the on-screen interface both act through this table, and
// the help panel, the README and the manual page are checked against it,
// so a key is added in one place: a row here (and an action, if it does
// something new) and the case that carries the action out.
#pragma once

#include <vector>

enum class KeyAction
{
    None,
    // Held: the camera's frame step reads them from the held-key table.
    FlyForward,
    FlyBack,
    FlyLeft,
    FlyRight,
    FlyFaster,
    FlySlower,
    Quit,
    // On the press, by the camera.
    FollowNext,
    FlyToPlanet, // the binding's argument: the planet's place from the Sun
    FreeCamera,
    // On the press, by the interface.
    Pause,
    TimeSlower,
    TimeNormal,
    TimeFaster,
    SkyNow,
    ScaleDown,
    ScaleUp,
    ToggleStatus,
    ToggleOrbits,
    ToggleNames,
    ToggleHelp,
    Screenshot,
    Record,
    Keyframe,
};

// A key as the window library reports it: a character, or one of its
// special keys (GLUT_KEY_F1, GLUT_KEY_LEFT, ...).
struct Key
{
    bool special;
    int code;
};

struct KeyBinding
{
    Key key;
    KeyAction action;
    int argument;
};

struct KeyRow
{
    const char* keys; // the help's left column
    const char* does; // the help's right column
    std::vector<KeyBinding> bindings;
};

class KeyTable
{
public:
    static const std::vector<KeyRow>& rows();

    // What a character or a special key does; action None when nothing.
    static const KeyBinding& ofCharacter(unsigned char character);
    static const KeyBinding& ofSpecial(int glutKey);

    // True when a code bound to action is down in a held-key table, where
    // a special key counts under its own code (the left arrow as 'd').
    static bool held(const bool (&keys)[256], KeyAction action);
};
