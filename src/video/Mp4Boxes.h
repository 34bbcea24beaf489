// Mp4Boxes: the boxes of an MP4 or MOV file, as players read them: each
// box's type, where it starts, its size and how deep it sits. The boxes at
// the top are found by their headers alone (the pictures are never read);
// the index (moov) is read whole and every box of it that holds boxes is
// opened, down to the video's sample entry and its spherical-video boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Flight
{

class Mp4Boxes
{
public:
    struct Box
    {
        std::string type;
        std::uint64_t at = 0;   // from the file's start
        std::uint64_t size = 0; // with the header
        std::uint32_t header = 8;
        int depth = 0; // 0 at the top
    };

    // False, with the reason, when the file cannot be read or its boxes do
    // not fit together.
    bool read(const std::string& path, std::string& error);
    // The same for an index already in memory, its first byte at offset
    // at of its file.
    bool readIndex(const std::string& moov, std::uint64_t at, std::string& error);

    const std::vector<Box>& boxes() const { return found; }
    // The first box of the type, in file order, or null; below one box
    // when given.
    const Box* find(const std::string& type, const Box* within = nullptr) const;
    // What a box of the index holds after its header ("" for one outside it).
    std::string body(const Box& box) const;

    // The index's bytes as read, and where it starts.
    const std::string& index() const { return moov; }
    std::uint64_t indexAt() const { return moovAt; }

private:
    bool walk(std::uint64_t from, std::uint64_t end, int depth, std::string& error);

    std::vector<Box> found;
    std::string moov;
    std::uint64_t moovAt = 0;
};

} // namespace Flight
