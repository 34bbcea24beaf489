#version 110
// The quad over a half-size bloom target, and the three places each of
// its pixels reads the scene: its centre and the centres of the two 2x2
// boxes of scene pixels diagonally beside it, half a texel of the target
// (one scene pixel) away. Linear over the quad, so exact when interpolated.
uniform vec2 halfTexel;

varying vec2 uv;
varying vec2 upRight;
varying vec2 downLeft;

void main()
{
    uv = gl_MultiTexCoord0.st;
    upRight = uv + halfTexel;
    downLeft = uv - halfTexel;
    gl_Position = gl_Vertex;
}
