// PhysicalKeys: which keys of the keyboard are down, judged per key code of
// the input callbacks.
//
// A release arrives with the character the key makes under the modifiers of
// that moment ('W' after Shift went down, ^W under Control), and it does not
// arrive at all when a grab or another window takes it. The held-key table
// therefore asks the keyboard itself: a code stays held while one of the keys
// that can make it is down.
#pragma once

#include <array>
#include <memory>
#include <vector>

// Xlib's display, without Xlib's macros in every file that includes this.
struct _XDisplay;

class PhysicalKeys
{
public:
    // Reads the keyboard mapping of display: every key code each key makes
    // in any layout group under any combination of Shift, Caps Lock,
    // Control and one other modifier (Num Lock, AltGr, ...).
    explicit PhysicalKeys(_XDisplay* display);
    // The keyboard of the display the current OpenGL context draws on, or
    // none without a context.
    static std::unique_ptr<PhysicalKeys> ofCurrentContext();

    // Asks the server to send a held key's repeats as presses alone, with
    // no release before each (XKB's detectable auto-repeat), on the
    // connection of the current OpenGL context, the window library's; true
    // when the server does. A release then always means the key went up,
    // however late it is read.
    static bool askForRepeatsAsPresses();

    // Takes the keyboard's state now (one round trip to the server).
    void readState();
    // Sets the state to exactly these X key codes down (for tests).
    void setDown(const std::vector<unsigned char>& down);

    // True when some key makes code and every such key is up. A code no key
    // makes (a synthetic event) cannot be judged and is never called up.
    bool isUp(unsigned char code) const;
    // True when a key that makes code is down.
    bool isDown(unsigned char code) const;
    // The same for the window library's function keys (GLUT_KEY_F1 to F12).
    bool isSpecialDown(int glutKey) const;
    // True when a key that makes one code also makes the other ('r' and
    // 'R', or '=' and '+' on a US keyboard).
    bool sameKey(unsigned char code, unsigned char other) const;
    // True when a key press or release has reached the program and waits in
    // its queue: the keyboard's state is then ahead of what it has read.
    bool keyEventsWaiting() const;

private:
    _XDisplay* display;
    std::array<std::vector<unsigned char>, 256> keysMaking; // X key codes
    char state[32] = {}; // one bit per X key code, as XQueryKeymap gives it
};
