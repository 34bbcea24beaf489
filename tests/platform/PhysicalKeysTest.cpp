// PhysicalKeys under a keymap of two layouts: a key that makes a letter
// only in the second layout still counts for that letter, so a held key is
// not taken for released when that layout is the one in use.
#include "platform/PhysicalKeys.h"

#include "TestFiles.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

// After gtest, whose templates use names that Xlib defines as macros.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace
{
struct Held
{
    const char* layouts;
    KeySym keyOfUsLayout; // the key, named by what it makes in the US layout
    unsigned char code;   // the character in question
    bool down;
};

TEST(PhysicalKeys, EveryLayoutGroupCounts)
{
    const Held cases[] = {
        // French AZERTY has w on the US z key, z on the US w key.
        {"us", XK_z, 'w', false},
        {"us,fr", XK_z, 'w', true},
        {"us,fr", XK_w, 'z', true},
        {"us,fr", XK_w, 'w', true},
        {"us,de", XK_y, 'z', true}, // German QWERTZ swaps y and z
        {"us,de", XK_a, 'z', false},
    };
    Xvfb server(640, 480);
    ASSERT_FALSE(server.display().empty());
    for (const Held& c : cases)
    {
        shellOutput("setxkbmap -display " + server.display() + " -layout us");
        Display* us = XOpenDisplay(server.display().c_str());
        ASSERT_NE(us, nullptr);
        const KeyCode key = XKeysymToKeycode(us, c.keyOfUsLayout);
        XCloseDisplay(us);
        ASSERT_NE(key, 0);

        shellOutput("setxkbmap -display " + server.display() + " -layout " + c.layouts);
        Display* display = XOpenDisplay(server.display().c_str());
        ASSERT_NE(display, nullptr);
        PhysicalKeys keys(display);
        keys.setDown({static_cast<unsigned char>(key)});
        EXPECT_EQ(keys.isDown(c.code), c.down) << c.layouts << ", '" << c.code << "'";
        EXPECT_EQ(keys.isUp(c.code), !c.down) << c.layouts << ", '" << c.code << "'";
        XCloseDisplay(display);
    }
}
} // namespace
