// HiddenFile: a file written under a hidden name beside the one it is for
// (".NAME.part-XXXXXX", unique to its writer) and given that name only once
// whole, never over a file that came there meanwhile. A process stopped
// half-way leaves nothing under the real name; one that is not placed is
// removed when this ends.
#pragma once

#include <string>

class HiddenFile
{
public:
    explicit HiddenFile(const std::string& path);
    ~HiddenFile();
    HiddenFile(const HiddenFile&) = delete;
    HiddenFile& operator=(const HiddenFile&) = delete;

    // Makes the hidden file, exclusively, readable by all. Returns its open
    // descriptor, the caller's to close, or -1 with "PATH: reason" in error.
    int create(std::string& error);
    // Gives the hidden file its real name; false with "PATH: already
    // exists" (or another reason) when it cannot, the hidden file kept.
    bool place(std::string& error);
    // Removes the hidden file, if it is there and not placed.
    void remove();

    const std::string& path() const { return real; }
    const std::string& hiddenPath() const { return hidden; }

    // The start of every hidden name for path: ".NAME.part-".
    static std::string hiddenPrefix(const std::string& path);
    // Renames from to to, never over a file at to; false with "TO: reason".
    static bool moveWithoutReplacing(const std::string& from, const std::string& to,
                                     std::string& error);

private:
    std::string real;
    std::string hidden;
    bool made = false;
};
