// TestName: a row's description as a test name gtest accepts.
#include "TestName.h"

#include <cctype>

std::string testName(const std::string& text)
{
    std::string name;
    for (const char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
