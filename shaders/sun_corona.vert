#version 120
// The corona only needs where each fragment lies in eye space: its glow is
// a function of how closely the eye ray passes the Sun's centre.
varying vec3 eyePos;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyePos = eye.xyz;
    gl_Position = gl_ProjectionMatrix * eye;
}
