// JoinMode: `velmora --join OUTPUT.mp4 [PART...]`, the pieces of a render
// made by many tasks put back into one video. No window and no OpenGL; the
// exit status is 0 (joined), 1 (refused or failed, in one line, nothing
// written) or 130 (stopped by Ctrl+C or SIGTERM, nothing written).
#pragma once

#include <functional>
#include <string>
#include <vector>

class JoinMode
{
public:
    // sound: a sound file to put with the video, or "".
    JoinMode(const std::string& output, const std::vector<std::string>& parts,
             const std::string& sound = "");
    // Stops on Ctrl+C or SIGTERM.
    int run();
    // Stops once stopAsked says so.
    int run(const std::function<bool()>& stopAsked);

private:
    std::string output;
    std::vector<std::string> parts;
    std::string sound;
};
