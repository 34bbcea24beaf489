// CommandLine: the program's own options, read before anything starts.
//
// The window library's own options (-display, -geometry and the like) pass
// through untouched, in their order, to glutInit; anything else that is not
// ours is a usage error. With no options of ours the arguments handed on
// are exactly the ones the program was given.
#pragma once

#include "video/FrameRange.h"
#include "video/Shard.h"
#include "video/VideoCodec.h"
#include "projection/Projection.h"
#include "sky/SkyTime.h"

#include <string>
#include <vector>

class CommandLine
{
public:
    enum class Action
    {
        Run,
        Render, // a recorded flight into a video, no window
        Join,   // the pieces of a render into one video
        ShowHelp,
        ShowVersion,
        ShowSky, // --where: the sky's table on a date
        BadUsage
    };

    CommandLine(int argc, char* argv[]);

    Action action() const { return todo; }
    // What was wrong, for BadUsage: "unknown option '--foo'" and the like.
    const std::string& problem() const { return fault; }

    bool hasSize() const { return sizeGiven; }
    int width() const { return sizeWidth; }
    int height() const { return sizeHeight; }
    bool fullscreen() const { return fullscreenGiven; }
    // The --data folder as given, or empty.
    const std::string& dataFolder() const { return data; }
    // --render-scale: a share of the window from 0.25 to 1 (1 when not
    // given), or automatic, which holds --target-fps.
    float renderScale() const { return scale; }
    bool automaticScale() const { return automatic; }
    int targetFps() const { return fps; }
    static const int defaultTargetFps = 30;
    static const int maxTargetFps = 1000;
    // For Render: the flight, the output and the frame rate.
    const std::string& flightPath() const { return flight; }
    const std::string& outputPath() const { return output; }
    int framesPerSecond() const { return renderFps; }
    // --marks: the orbit lines and names as the flight recorded them, or
    // the ones asked for in every frame.
    bool marksAsRecorded() const { return marksRecorded; }
    bool orbitLines() const { return orbitsAsked; }
    bool names() const { return namesAsked; }
    // For Render: how the frame covers the view (--projection).
    const Projections::Projection& projection() const { return shape; }
    // For Render: what the video is encoded as (--codec, or what the
    // output's ending asks for).
    const Flight::VideoCodec& codec() const { return videoCodec; }
    bool codecGiven() const { return codecNamed; }
    // For Render into a video and for Join: a sound file for it, or "".
    const std::string& audioPath() const { return audio; }
    // For Render: --stereo top-bottom[:SEPARATION], a stereo 360° video
    // for headsets; separation 0 when the program is to choose it.
    bool stereo() const { return stereoGiven; }
    double stereoSeparation() const { return separation; }
    // The option's words, as given to the shards.
    std::string stereoText() const;
    static constexpr double maxSeparation = 10000.0;
    // For Render: --supersample N, draws a pixel is the mean of (1: one).
    int supersample() const { return samples; }
    static const int maxSupersample = 4;
    // For Run: a flight or path to fly in the window (--play), or empty.
    const std::string& playPath() const { return play; }
    static const int defaultFps = 30;
    static const int maxFps = 240;
    // --frames A-B: only those frames of the video.
    bool hasFrames() const { return framesGiven; }
    const Flight::FrameRange& frames() const { return frameRange; }
    // --shard I/N or auto: one of N near-equal ranges.
    bool hasShard() const { return shardGiven; }
    const Flight::Shard& shard() const { return shardOf; }
    // --jobs N: shards run as processes on this machine (0: not given,
    // autoJobs: one for each core).
    int jobs() const { return jobCount; }
    static const int maxJobs = 64;
    static const int autoJobs = -1;
    // For Join: the video to make, and the pieces named (none: found by
    // their names).
    const std::vector<std::string>& joinParts() const { return parts; }

    // For ShowSky: the instant asked for (now when none was); for Run and
    // Render, the --date the sky starts at, if given.
    const Sky::SkyTime& skyTime() const { return skyAt; }
    bool hasDate() const { return dateGiven; }
    // A date of the sky as the options take it; false, with the line
    // that names it, when it is no date the sky knows.
    static bool parseDate(const std::string& text, Sky::SkyTime& time, std::string& problem);

    // The program name and the window library's options, for glutInit.
    std::vector<char*>& windowLibraryArguments() { return passedOn; }

    // "WIDTHxHEIGHT", plain decimal digits, each side 1 to maxSide.
    static bool parseSize(const std::string& text, int& width, int& height);
    static const int maxSide = 16384;

    static std::string usage();
    static std::string help();
    static std::string version();

private:
    void fail(const std::string& what);
    // The options' combination, once all are read.
    void checkRender();

    Action todo = Action::Run;
    std::string fault;
    bool sizeGiven = false;
    int sizeWidth = 0;
    int sizeHeight = 0;
    bool fullscreenGiven = false;
    std::string data;
    float scale = 1.0f;
    bool automatic = false;
    int fps = defaultTargetFps;
    bool scaleGiven = false;
    bool targetFpsGiven = false;
    std::string flight;
    std::string output;
    std::string play;
    std::string audio;
    bool stereoGiven = false;
    double separation = 0.0;
    int samples = 1;
    bool samplesGiven = false;
    Projections::Projection shape;
    bool projectionGiven = false;
    Flight::VideoCodec videoCodec;
    bool codecNamed = false;
    int renderFps = defaultFps;
    bool renderFpsGiven = false;
    bool marksGiven = false;
    bool outputNamed = false; // --output itself, not --join's name
    bool marksRecorded = true;
    bool orbitsAsked = false;
    bool namesAsked = false;
    bool framesGiven = false;
    Flight::FrameRange frameRange;
    bool shardGiven = false;
    Flight::Shard shardOf;
    Sky::SkyTime skyAt;
    bool dateGiven = false;
    int jobCount = 0;
    bool joining = false;
    std::vector<std::string> parts;
    std::vector<char*> passedOn;
};
