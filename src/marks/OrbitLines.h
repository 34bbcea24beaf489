// OrbitLines: the orbit lines of the planets, and of the moons about their
// planets, drawn over the finished picture at the window's resolution.
//
// They are drawn after the bloom, so they never glow, and against a copy
// of the scene's depth (SceneDepth) that their program reads, so a body in
// front of a line hides it and the picture needs no depth buffer. Each
// line goes through its body's own transform chain and so passes through
// the body's centre.
#pragma once

#include "placement/OrbitLoop.h"

#include "gengine/objects/Object.h"

#include <GL/glew.h>

#include <vector>

namespace GE
{

class OrbitLines
{
public:
    // What hides a line: the program of "orbit_lines" and the scene's
    // depth it reads, for a picture of the given size.
    struct Hiding
    {
        GLuint program;
        GLuint sceneDepth;
        int pictureWidth;
        int pictureHeight;
    };
    // One line per planet and moon of `objects` (the scene in list order)
    // at its current counter, faded for the eye at `eye`, hidden as
    // `hiding` says. Expects the scene's projection and view; leaves all GL
    // state as it found it.
    // With true orbits (the sky of a date), each body's own loop instead,
    // about the Sun or its planet's centre as it stands.
    static void draw(const std::vector<Object*>& objects, const float eye[3], const Hiding& hiding,
                     const std::vector<OrbitLoop>* trueOrbits = nullptr);

    static const int planetSegments = 720;
    static const int moonSegments = 180;
};

} // namespace GE
