// Printable: bytes read from a file, made safe to show on a terminal in a
// message. Whatever a terminal would act on instead of showing (control
// characters and escape sequences, NUL, bytes that are no UTF-8) stands
// as \xNN, and a backslash as \\; text in UTF-8 is kept as it is.
#pragma once

#include <string>

std::string printable(const std::string& bytes);
