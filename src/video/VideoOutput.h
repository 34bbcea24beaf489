// VideoOutput: where rendered frames go (OutputKind picks one for a
// path). Nothing already there is replaced, and after a failure nothing
// half-made is left behind.
#pragma once

#include "video/RenderStamp.h"

#include <cstddef>
#include <string>

namespace Flight
{

class VideoOutput
{
public:
    virtual ~VideoOutput() = default;

    // Creates the file or folder. False, with nothing left behind, when it
    // cannot be made or is already there.
    virtual bool open(std::string& error) = 0;
    // One frame: width x height RGB pixels, 3 bytes each, rows packed
    // bottom-up as OpenGL reads them.
    virtual bool addFrame(const unsigned char* rgb, std::string& error) = 0;
    // Where the next frame may be drawn so that addFrame takes it without a
    // copy: the output's own memory, waited for until it is free; null when
    // the output keeps none (addFrame then copies the caller's).
    virtual unsigned char* frameToFill() { return nullptr; }
    // Completes the output with the frames so far, so it plays.
    virtual bool finish(std::string& error) = 0;
    // The render was stopped before its last frame: finish, unless an
    // output short of frames is worth nothing (a piece of a longer video).
    virtual bool finishEarly(std::string& error) { return finish(error); }
    // Before frame number n is drawn: true when the output already holds a
    // complete frame n from an earlier run, which it then counts as added.
    virtual bool alreadyHas(std::size_t number) { (void)number; return false; }
    // Removes whatever open and addFrame made.
    virtual void discard() = 0;

    // What a person is told the output is: the path.
    virtual const std::string& path() const = 0;

    // The frames are equirectangular 360° pictures: a video says so in the
    // metadata players read, before open. Pictures need nothing.
    virtual void markEquirectangular() {}
    // Each picture carries the render's stamp, as a video's piece does, so
    // that a folder of another render's pictures is never resumed into. A
    // video needs nothing.
    virtual void stampFrames(const RenderStamp& render) { (void)render; }
    // ... and each is two of them, the left eye's above the right's.
    virtual void markTopBottom() {}
    // A sound file to go with a video, cut to its length, before open.
    // Pictures and pieces of a video take none (a join adds it).
    virtual void addSoundtrack(const std::string& path) { (void)path; }
};

} // namespace Flight
