// TestName: a row's description as a test name gtest accepts.
#pragma once

#include <string>

// The text with every character that is not a letter or a digit made '_':
// "size 0 wide" is size_0_wide.
std::string testName(const std::string& text);
