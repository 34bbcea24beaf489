// RenderStamp: what a piece of a video says of the render it belongs to,
// kept in the piece itself (the MP4's comment), so that pieces from
// different renders are never put together: the flight's fingerprint, the
// picture's size, the frame rate, its own frames and the whole video's.
#pragma once

#include <cstddef>
#include <string>

namespace Flight
{

class RenderStamp
{
public:
    // A fingerprint of a flight file's bytes, 16 hexadecimal digits.
    static std::string fingerprint(const std::string& bytes);

    std::string flight; // fingerprint
    int width = 0;
    int height = 0;
    int fps = 0;
    std::size_t first = 1; // this piece's frames, from 1
    std::size_t last = 1;
    std::size_t total = 1; // the whole video's

    // "velmora render 0123456789abcdef 320x180 30fps frames 1-60 of 150"
    std::string text() const;
    static bool parse(const std::string& text, RenderStamp& stamp);

    // The same render: flight, size, rate and length alike.
    bool sameRender(const RenderStamp& other) const;
    // How the render is told in a message: "320x180 at 30 fps, 150 frames".
    std::string renderText() const;
};

} // namespace Flight
