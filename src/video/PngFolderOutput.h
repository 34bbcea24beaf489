// PngFolderOutput: every frame as a PNG file in a folder, numbered from
// frame-000001.png on (more digits when the flight needs them). The folder
// is made if it is not there; a frame's file is never written over one that
// is.
//
// Every frame is written under a hidden name of its writer's own and takes
// its number only once whole, never over a frame that came there
// meanwhile, so a frame under its number is always complete, whichever run
// sharing the folder stops when or how. A stamped render's frames carry the
// render's stamp, as a piece of a video does.
//
// A piece of a longer render numbers its frames as the whole video does, so
// any number of pieces can share one folder; it keeps the complete frames
// an earlier run of it left and replaces the ones it left half-written,
// refuses a folder holding frames of another render, and never removes a
// complete frame, which another run may already count on.
//
// The files are compressed on threads of their own while the next frames
// are drawn, several at once where the cores allow, each under the number
// of its place in the render; a failure of any makes the next addFrame or
// finish fail.
#pragma once

#include "video/FrameLanes.h"
#include "video/RenderStamp.h"
#include "video/VideoOutput.h"

#include <memory>
#include <mutex>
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
    unsigned char* frameToFill() override { return lanes != nullptr ? lanes->frame() : nullptr; }
    bool finish(std::string& error) override;
    void discard() override;
    const std::string& path() const override { return folder; }

    // "frame-000001.png" for the first of up to a million frames.
    static std::string frameName(std::size_t number, std::size_t expectedFrames);

    // Frames from number first on, as a piece of a longer render.
    void asPiece(std::size_t first);
    // Every frame carries the render's stamp (its own number as its frames).
    void stampFrames(const RenderStamp& render) override;
    bool alreadyHas(std::size_t number) override;
    // Whether the file holds a PNG to its end (its closing chunk).
    static bool complete(const std::string& path);

private:
    // The stamp of frame number.
    std::string stampOf(std::size_t number) const;
    // Whether the complete frame at path is of this render, with the
    // reason in error when not.
    bool ofThisRender(const std::string& path, std::size_t number, std::string& error) const;

    std::string folder;
    int width;
    int height;
    std::size_t expected;
    bool madeFolder = false;
    std::vector<std::string> madeParents; // outermost first
    bool finished = false;
    bool piece = false;
    std::size_t next = 1; // the number of the next frame added
    bool stamped = false;
    RenderStamp stamp;
    // Every frame this run gave its number; lanes add to it.
    std::mutex writtenMutex;
    std::vector<std::string> written;
    std::unique_ptr<FrameLanes> lanes; // from open on

    // Frame number's file, from the top row down; on a lane.
    bool writeFrame(std::size_t number, const unsigned char* rgb, std::string& error);
};

} // namespace Flight
