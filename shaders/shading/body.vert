#version 110
// Lighting happens per fragment in eye space, where light 0 already stands
// at the Sun; the vertex stage only hands the geometry on.
varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyePos = eye.xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    uv = gl_MultiTexCoord0.st;
    gl_Position = gl_ProjectionMatrix * eye;
}
