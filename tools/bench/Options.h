// Options: what velmora_bench is asked to measure, from its command line.
#pragma once

#include <string>
#include <vector>

// Frames the real binary presents before SwapProbe ends it.
inline constexpr int binarySwaps = 30;

// Frames without the overlay, with it hidden, with the status line, with
// the status line and the help.
inline const char* const overlayKinds[] = {"none", "hidden", "status", "help"};
// The render scales measured at each size: auto holds the default 30
// frames a second, auto24 holds 24.
inline const char* const scaleRuns[] = {"1", "0.5", "auto", "auto24"};

struct Size
{
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

struct Options
{
    int reps = 5;
    int frames = 30;
    int settle = 5;
    int genReps = 3;
    std::vector<Size> sizes = {{800, 600}, {1280, 720}, {1920, 1080}};
    std::string only;
    // A candidate shader folder to measure in place of the generated one.
    std::string shaders;
};

// False for anything it does not understand.
bool parse(int argc, char** argv, Options& options);
// Whether the --only choice (if any) takes in this part.
bool wanted(const Options& options, const char* part);
