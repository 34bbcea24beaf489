// PhysicalKeys: the keyboard mapping turned round (code to keys), and the
// server's key state.
#include "platform/PhysicalKeys.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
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
                event.state = shiftLockControl | other;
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
