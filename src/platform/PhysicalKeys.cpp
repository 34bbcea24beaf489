// PhysicalKeys: the keyboard mapping turned round (code to keys), and the
// server's key state.
#include "platform/PhysicalKeys.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

namespace
{
// The window library makes its characters with XLookupString, so asking it
// the same question for every key and modifier set gives exactly the codes
// the callbacks can see.
const unsigned int otherModifiers[] = {0, Mod1Mask, Mod2Mask, Mod3Mask, Mod4Mask, Mod5Mask};
// XKB keeps the layout group in bits 13 and 14 of an event's state; a
// keymap has at most four groups.
const unsigned int layoutGroups = 4;
const unsigned int groupShift = 13;

// The window library's special keys that the interface acts on, and the
// symbol each comes from.
struct SpecialKey
{
    int glutKey;
    KeySym symbol;
};
const SpecialKey specialKeys[] = {
    {GLUT_KEY_F1, XK_F1},   {GLUT_KEY_F2, XK_F2},   {GLUT_KEY_F3, XK_F3},
    {GLUT_KEY_F4, XK_F4},   {GLUT_KEY_F5, XK_F5},   {GLUT_KEY_F6, XK_F6},
    {GLUT_KEY_F7, XK_F7},   {GLUT_KEY_F8, XK_F8},   {GLUT_KEY_F9, XK_F9},
    {GLUT_KEY_F10, XK_F10}, {GLUT_KEY_F11, XK_F11}, {GLUT_KEY_F12, XK_F12},
};
} // namespace

std::unique_ptr<PhysicalKeys> PhysicalKeys::ofCurrentContext()
{
    Display* current = glXGetCurrentDisplay();
    if (current == nullptr)
        return nullptr;
    return std::make_unique<PhysicalKeys>(current);
}

PhysicalKeys::PhysicalKeys(_XDisplay* x) : display(x)
{
    int firstKey = 0;
    int lastKey = 0;
    XDisplayKeycodes(display, &firstKey, &lastKey);
    for (int key = firstKey; key <= lastKey; ++key)
    {
        const KeyCode keyCode = static_cast<KeyCode>(key);
        // Every layout group: a key that makes 'w' in the second layout
        // (the US 'z' key under French AZERTY) must count as well.
        for (unsigned int group = 0; group < layoutGroups; ++group)
        for (unsigned int base = 0; base < 8; ++base)
        {
            const unsigned int shiftLockControl = (base & 1 ? ShiftMask : 0) |
                                                  (base & 2 ? LockMask : 0) |
                                                  (base & 4 ? ControlMask : 0);
            for (unsigned int other : otherModifiers)
            {
                XKeyEvent event = {};
                event.type = KeyPress;
                event.display = display;
                event.keycode = keyCode;
                event.state = shiftLockControl | other | (group << groupShift);
                char text[8] = {};
                KeySym symbol = NoSymbol;
                const int length = XLookupString(&event, text, sizeof text, &symbol, nullptr);
                std::vector<unsigned char> codes;
                if (length == 1)
                    codes.push_back(static_cast<unsigned char>(text[0]));
                // The left arrow shares the table (as 'd'); no other special
                // key reaches it.
                if (symbol == XK_Left || symbol == XK_KP_Left)
                    codes.push_back(static_cast<unsigned char>(GLUT_KEY_LEFT));
                for (unsigned char code : codes)
                {
                    std::vector<unsigned char>& keys = keysMaking[code];
                    if (std::find(keys.begin(), keys.end(), keyCode) == keys.end())
                        keys.push_back(keyCode);
                }
            }
        }
    }
}

bool PhysicalKeys::askForRepeatsAsPresses()
{
    Display* current = glXGetCurrentDisplay();
    if (current == nullptr)
        return false;
    Bool supported = False;
    return XkbSetDetectableAutoRepeat(current, True, &supported) == True && supported == True;
}

void PhysicalKeys::readState()
{
    XQueryKeymap(display, state);
}

void PhysicalKeys::setDown(const std::vector<unsigned char>& down)
{
    std::fill(std::begin(state), std::end(state), 0);
    for (unsigned char key : down)
        state[key / 8] = static_cast<char>(state[key / 8] | (1 << (key % 8)));
}

bool PhysicalKeys::isDown(unsigned char code) const
{
    for (unsigned char key : keysMaking[code])
        if (state[key / 8] & (1 << (key % 8)))
            return true;
    return false;
}

bool PhysicalKeys::isSpecialDown(int glutKey) const
{
    for (const SpecialKey& special : specialKeys)
        if (special.glutKey == glutKey)
        {
            const KeyCode key = XKeysymToKeycode(display, special.symbol);
            return key != 0 && (state[key / 8] & (1 << (key % 8))) != 0;
        }
    return false;
}

bool PhysicalKeys::isUp(unsigned char code) const
{
    const std::vector<unsigned char>& keys = keysMaking[code];
    if (keys.empty())
        return false;
    for (unsigned char key : keys)
        if (state[key / 8] & (1 << (key % 8)))
            return false;
    return true;
}

bool PhysicalKeys::sameKey(unsigned char code, unsigned char other) const
{
    const std::vector<unsigned char>& keys = keysMaking[other];
    for (unsigned char key : keysMaking[code])
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            return true;
    return false;
}

namespace
{
// Looks through the queue and takes nothing out of it.
Bool noteKeyEvent(Display*, XEvent* event, XPointer found)
{
    if (event->type == KeyPress || event->type == KeyRelease)
        *reinterpret_cast<bool*>(found) = true;
    return False;
}
} // namespace

bool PhysicalKeys::keyEventsWaiting() const
{
    bool found = false;
    XEvent none;
    XCheckIfEvent(display, &none, noteKeyEvent, reinterpret_cast<XPointer>(&found));
    return found;
}
