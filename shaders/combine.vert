#version 110
// The quad over the scene-sized picture, and where each pixel reads: the
// scene at its centre and at the centres of the two 2x2 boxes diagonally
// beside it (half a pixel away), the halo one pixel away on the same
// diagonal. Linear over the quad, so exact when interpolated.
uniform vec2 halfTexel; // half a scene pixel

varying vec2 uv;
varying vec2 boxAhead;
varying vec2 boxBehind;
varying vec2 haloAhead;
varying vec2 haloBehind;

void main()
{
    uv = gl_MultiTexCoord0.st;
    boxAhead = uv + halfTexel;
    boxBehind = uv - halfTexel;
    haloAhead = uv + 2.0 * halfTexel;
    haloBehind = uv - 2.0 * halfTexel;
    gl_Position = gl_Vertex;
}
