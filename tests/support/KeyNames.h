// KeyNames: keys as the help, the README and the manual page write them,
// for tests that hold those texts against the key table.
#pragma once

#include "gengine/engine/KeyTable.h"

#include <set>
#include <string>

// "w", "Space", "Tab", "Escape", "F12", "left arrow".
std::string keyName(const Key& key);

// The keys a piece of text names: "a  d  (or left arrow)" gives a, d and
// left arrow, "1 to 9" the nine digits, "+ or =, -" three keys; joining
// words (or, to, the, for) and commas are not keys.
std::set<std::string> keysNamed(const std::string& text);
