#version 110
// The quad over a half-size bloom target, and the five places along one
// axis that the blur reads: the pixel itself, and 4/3 and 10/3 texels
// either side, where one bilinear read weighs two texels 1 : 2. Linear
// over the quad, so exact when interpolated.
uniform vec2 spread; // one texel along the axis

varying vec2 centre;
varying vec2 nearAhead;
varying vec2 nearBehind;
varying vec2 farAhead;
varying vec2 farBehind;

void main()
{
    centre = gl_MultiTexCoord0.st;
    nearAhead = centre + spread * (4.0 / 3.0);
    nearBehind = centre - spread * (4.0 / 3.0);
    farAhead = centre + spread * (10.0 / 3.0);
    farBehind = centre - spread * (10.0 / 3.0);
    gl_Position = gl_Vertex;
}
