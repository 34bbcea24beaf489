// KeyTable: the rows, and the look-ups the key callbacks make.
#include "gengine/engine/KeyTable.h"

#include <GL/freeglut.h>

namespace
{
using A = KeyAction;

const unsigned char keyTab = 9;
const unsigned char keyEscape = 27;

// The false flag marks a character key. Only the digit keys pass an argument; for the others it
// stays 0.
KeyBinding character(unsigned char code, KeyAction action, int argument = 0)
{
    return {{false, code}, action, argument};
}

KeyBinding special(int code, KeyAction action)
{
    return {{true, code}, action, 0};
}

// The digit's code and the argument move together: planet 3 gives the key '3' and argument 3, so
// whoever carries out FlyToPlanet needs no arithmetic on the key.
std::vector<KeyBinding> jumpKeys()
{
    std::vector<KeyBinding> bindings;
    for (int planet = 1; planet <= 9; ++planet)
        bindings.push_back(character(static_cast<unsigned char>('0' + planet), A::FlyToPlanet, planet));
    return bindings;
}

// Rows keep this order wherever the table is listed. A row with no bindings, such as the mouse, is
// text for the help alone: look-ups and held() pass over it.
std::vector<KeyRow> makeRows()
{
    return {
        {"w  s", "fly forward, back", {character('w', A::FlyForward), character('s', A::FlyBack)}},
        {"a  d  (or left arrow)", "fly left, right",
         {character('a', A::FlyLeft), character('d', A::FlyRight), special(GLUT_KEY_LEFT, A::FlyRight)}},
        {"+ or =   -", "fly faster, slower",
         {character('+', A::FlyFaster), character('=', A::FlyFaster), character('-', A::FlySlower)}},
        {"mouse", "look around", {}},
        {"n", "follow the next planet or moon", {character('n', A::FollowNext)}},
        {"1 to 9", "fly to Mercury to Pluto, then follow", jumpKeys()},
        {"f", "back to the free camera", {character('f', A::FreeCamera)}},
        {"Space", "pause or resume the planets", {character(' ', A::Pause)}},
        {"j   k   l", "time slower, ×1, faster",
         {character('j', A::TimeSlower), character('k', A::TimeNormal), character('l', A::TimeFaster)}},
        {"t", "the real sky of this moment", {character('t', A::SkyNow)}},
        {"[   ]", "render scale down, up (ends auto)",
         {character('[', A::ScaleDown), character(']', A::ScaleUp)}},
        {"Tab", "status line on or off", {character(keyTab, A::ToggleStatus)}},
        {"o", "orbit lines on or off", {character('o', A::ToggleOrbits)}},
        {"p", "names on or off", {character('p', A::ToggleNames)}},
        {"h or F1", "this help", {character('h', A::ToggleHelp), special(GLUT_KEY_F1, A::ToggleHelp)}},
        {"F12", "save a screenshot (PNG)", {special(GLUT_KEY_F12, A::Screenshot)}},
        {"r", "record the flight, or stop (velmora --render)", {character('r', A::Record)}},
        {"m", "drop a camera path keyframe here", {character('m', A::Keyframe)}},
        {"Escape", "quit", {character(keyEscape, A::Quit)}},
    };
}

// Every character and every special key, looked up once.
struct Lookup
{
    KeyBinding characters[256];
    KeyBinding specials[256];

    // Every slot first gets a None binding carrying its own code, so a look-up always finds a
    // valid entry. The rows are then laid over that; if two rows bind one code of the same kind,
    // the later one wins here.
    Lookup()
    {
        for (int code = 0; code < 256; ++code)
        {
            characters[code] = character(static_cast<unsigned char>(code), A::None);
            specials[code] = special(code, A::None);
        }
        for (const KeyRow& row : KeyTable::rows())
            for (const KeyBinding& binding : row.bindings)
                (binding.key.special ? specials : characters)[binding.key.code & 0xff] = binding;
    }
};

// Built on first use, which in turn builds rows(), so neither depends on the order in which static
// objects of different files are initialised.
const Lookup& lookup()
{
    static const Lookup table;
    return table;
}

// Returned by reference for codes outside the table, so it has to outlive the call.
const KeyBinding unbound = {{false, 0}, A::None, 0};
} // namespace

const std::vector<KeyRow>& KeyTable::rows()
{
    static const std::vector<KeyRow> table = makeRows();
    return table;
}

const KeyBinding& KeyTable::ofCharacter(unsigned char code)
{
    return lookup().characters[code];
}

const KeyBinding& KeyTable::ofSpecial(int glutKey)
{
    // The key is a plain int, unlike the unsigned char of ofCharacter, so it is checked before it
    // indexes the 256 slots.
    if (glutKey < 0 || glutKey > 255)
        return unbound;
    return lookup().specials[glutKey];
}

// Any one bound key is enough: '+' or '=' both count for FlyFaster. The special flag is not looked
// at, so a character and a special key with equal codes share a slot. GLUT_KEY_LEFT is 100, as is
// 'd', which is why the left arrow is bound to FlyRight.
bool KeyTable::held(const bool (&keys)[256], KeyAction action)
{
    for (const KeyRow& row : rows())
        for (const KeyBinding& binding : row.bindings)
            if (binding.action == action && keys[binding.key.code & 0xff])
                return true;
    return false;
}
