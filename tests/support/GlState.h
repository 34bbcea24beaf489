// GlState: pieces of GL state read back, for tests that check a routine
// gives back what it borrowed, and the back buffer's pixels.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>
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

// What a routine drawing over a frame (the overlay, the way-finding marks)
// may borrow and must give back, read as it stands; then, for texture
// units 0 and 1, the 2D binding, the 2D enable and the environment mode.
std::vector<std::vector<float>> captureBorrowedState();
// What the index-th entry of captureBorrowedState is.
std::string borrowedStateName(std::size_t index);

// The back buffer's width x height pixels from the bottom left, RGB rows.
std::vector<unsigned char> backBufferPixels(int width, int height);
