// GlState: pieces of GL state read back, for tests that check a routine
// gives back what it borrowed, and the back buffer's pixels.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <vector>

struct StateItem
{
    const char* name;
    GLenum pname;
    int count; // 0: an enable flag
};

// Each item's value or values, in the items' order.
std::vector<std::vector<float>> captureItems(const StateItem* items, std::size_t count);

template <std::size_t N>
std::vector<std::vector<float>> captureItems(const StateItem (&items)[N])
{
    return captureItems(items, N);
}

// The back buffer's width x height pixels from the bottom left, RGB rows.
std::vector<unsigned char> backBufferPixels(int width, int height);
