// FrameStatus: what the engine tells the on-screen interface about the
// frame it has just drawn. The interface shows this and reads nothing else.
#pragma once

#include <string>

struct FrameStatus
{
    int width = 0;  // window pixels
    int height = 0;
    int nowMs = 0;  // the frame's time on the frame loop's clock
    std::string body = "free camera"; // the followed body's name
    float flyingSpeed = 1.0f;         // units a frame
    bool paused = false;
    std::string timeRate = "×1"; // "×5", "×¼"; the rate the bodies run or will resume at
    int fps = -1;                // presented frames over the last second; -1 before one
    float renderScale = 1.0f;    // the share of the window the scene is drawn at
    bool automaticScale = false; // the scale follows the frame rate

    // What a recording keeps of the frame: the camera as drawn, what it
    // follows, the bodies' rate and their time in steps.
    float eye[3] = {0.0f, 0.0f, 150.0f};
    float centre[3] = {0.0f, 0.0f, 0.0f};
    bool following = false;
    int targetIndex = 1;
    int rateSteps = 1; // steps every rateFrames frames
    int rateFrames = 1;
    double sceneSteps = 0.0;
    // Recording, shown on the status line with its time so far.
    bool recording = false;
    int recordedMs = 0;
    // Eye to the followed body's centre; -1 when not following.
    double followedDistance = -1.0;
    // The sky of a date, once one is shown: "2027-08-02 10:07 UTC", its
    // instant in days of TT since J2000 and its rate in sky seconds a
    // second; the date is empty before.
    std::string skyDate;
    double skyDays = 0.0;
    double skyRate = 1.0;
};
