#version 110
// The quad over a half-size bloom target, and the two places either side
// of each pixel that the blur reads, 1.5 texels along one axis: linear
// over the quad, so exact when interpolated.
uniform vec2 spread;

varying vec2 ahead;
varying vec2 behind;

void main()
{
    ahead = gl_MultiTexCoord0.st + spread;
    behind = gl_MultiTexCoord0.st - spread;
    gl_Position = gl_Vertex;
}
