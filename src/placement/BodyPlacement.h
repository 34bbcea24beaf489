// BodyPlacement: where a body stands in the scene and which way its axes
// point, when the sky of a date places it rather than its counter.
//
// The scene's frame: +y is the ecliptic's north, +x points to the J2000
// equinox, ecliptic longitude 90 degrees lies along -z. A sphere is drawn
// with its north pole along `pole` and its prime meridian (the middle of
// its map) along `meridian`; east longitude turns from the meridian
// towards pole x meridian.
#pragma once

struct BodyPlacement
{
    bool placed = false; // false: the body keeps to its counter
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float pole[3] = {0.0f, 1.0f, 0.0f};
    float meridian[3] = {0.0f, 0.0f, 1.0f};

    // The column-major matrix that takes a GLU sphere's axes onto the
    // body's (its pole on z, the middle of its map on -y, east on x), or a
    // ring mesh's (its plane's normal on y), about the centre.
    void sphereAxes(float matrix[16]) const;
    void ringAxes(float matrix[16]) const;
};
