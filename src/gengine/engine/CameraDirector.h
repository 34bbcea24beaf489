// CameraDirector: something that flies the camera and sets the bodies'
// time in place of the user's keys and the clock's steps, frame by frame
// (a recorded flight or a path played back in the window), until it hands
// the camera back.
#pragma once

struct CameraState;

class CameraDirector
{
public:
    virtual ~CameraDirector() = default;

    // The frame about to be drawn at nowMs (the frame loop's clock): true
    // with the camera's eye and centre set and the bodies' time in steps,
    // false when the camera is the user's.
    virtual bool steer(int nowMs, CameraState& camera, double& steps) = 0;
    // A key the camera flies with was pressed: the camera is the user's
    // from this frame on.
    virtual void handBack() = 0;
    // Still flying the camera (or not begun).
    virtual bool steering() const = 0;
    // While it steers, how the bodies' time runs in the frame it last
    // steered: rateSteps body steps every rateFrames frames, unless paused.
    virtual void sceneRate(bool& paused, int& rateSteps, int& rateFrames) const = 0;
    // While it steers a course in the sky of a date, that sky in the frame
    // it last steered: days of TT since J2000 and the rate in sky seconds
    // a second. False for a course of the default scene.
    virtual bool steeredSky(double& days, double& rate) const
    {
        (void)days;
        (void)rate;
        return false;
    }
};
