// PngFolderOutput: every frame as a PNG file in a folder, numbered from
// frame-000001.png on (more digits when the flight needs them). The folder
// is made if it is not there; a frame's file is never written over one that
// is.
#pragma once

#include "flight/VideoOutput.h"

#include <vector>

namespace Flight
{

class PngFolderOutput : public VideoOutput
{
public:
    PngFolderOutput(const std::string& folder, int width, int height, std::size_t expectedFrames);
    ~PngFolderOutput() override;
    PngFolderOutput(const PngFolderOutput&) = delete;
    PngFolderOutput& operator=(const PngFolderOutput&) = delete;

    bool open(std::string& error) override;
    bool addFrame(const unsigned char* rgb, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;
    const std::string& path() const override { return folder; }

    // "frame-000001.png" for the first of up to a million frames.
    static std::string frameName(std::size_t number, std::size_t expectedFrames);

private:
    std::string folder;
    int width;
    int height;
    std::size_t expected;
    bool madeFolder = false;
    std::vector<std::string> madeParents; // outermost first
    bool finished = false;
    std::vector<std::string> written;
};

} // namespace Flight
