// View: one picture of the scene as a value: where the eye is, where it
// looks, the projection, and the target the finished picture goes into.
// The live frame hands the engine the live camera's view; the offline
// render, a 360° frame's cube faces or a second eye hand it views of their
// own, as many as they like in one frame, each into its own target.
#pragma once

// Where a view's finished picture goes: a framebuffer (0 is the window)
// of width x height pixels.
struct ViewTarget
{
    unsigned int framebuffer = 0;
    int width = 0;
    int height = 0;
};

// A part of a target, in pixels from its bottom left; 0 wide: the whole.
struct ViewPart
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct View
{
    double eye[3] = {0.0, 0.0, 0.0};
    double centre[3] = {0.0, 0.0, -1.0};
    double up[3] = {0.0, 1.0, 0.0};
    double fieldOfView = 45.0; // vertical, in degrees
    double aspect = 0.0;       // width over height; 0: the target's own
    double nearPlane = 1.0;
    double farPlane = 10000.0;
    ViewTarget target;
    // The share of the target's width and height the scene is drawn at,
    // brought up to the target by the bloom's last step.
    float renderScale = 1.0f;
    // The ship rides in front of this eye. A 360° frame's faces leave it
    // out: a ship glued to one direction looks wrong in a sphere.
    bool ship = true;
    // The way-finding marks drawn into this view: far bodies as points,
    // and orbit lines over the finished picture.
    bool farPoints = false;
    bool orbitLines = false;
    // Where the scene's bodies are drawn, the rest left clear: a 360°
    // frame's face is drawn only where the frame reads it, and as far
    // again as its margin for the post-process to spread from. At scale 1
    // only.
    ViewPart drawn;
    // The picture moved by these shares of a pixel, right and up: the
    // samples of a supersampled frame, each drawn whole with its bloom.
    double jitter[2] = {0.0, 0.0};

    // The aspect the projection uses: the given one, or the target's
    // width over its height (a target 0 pixels high counts as 1).
    double aspectRatio() const;
    // The up the picture is drawn with: the view's own, or, where that lies
    // along the line of sight (looking straight up or down with +y up) or
    // is none, the scene's -z (or +y for a sight along z), which a look-at
    // camera can build on.
    void drawnUp(double out[3]) const;
};
