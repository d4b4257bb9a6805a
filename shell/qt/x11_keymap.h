// The letter keys' codes on the keyboard layouts of the display: a released key's code by the
// letter-key rule of shell/letter_keys.h, read from the X server's keymap on X11 and from the
// keysym and the key's place elsewhere.
#pragma once

#include <optional>

// The code a released key gives by the letter-key rule, from the event's native keycode, keysym
// and state. On X11 the X server's keymap and the event's group decide; elsewhere the keysym and
// the key's place. nullopt for a key that is not a letter key and for an event that carries no
// keycode: Qt's key then stands.
std::optional<int> releasedLetterCode(unsigned keycode, unsigned keysym, unsigned state);
