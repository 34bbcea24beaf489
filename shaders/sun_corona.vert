#version 110
// The corona only needs where each fragment lies in eye space: its glow is
// a function of how closely the eye ray passes the Sun's centre. The frame
// the streamers are read in is the same for the whole sphere, so it is
// made here once a vertex rather than once a pixel.
varying vec3 eyePos;
varying vec3 side;
varying vec3 up;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyePos = eye.xyz;
    vec3 toSun = normalize(gl_ModelViewMatrix[3].xyz);
    side = normalize(cross(toSun, vec3(0.0, 1.0, 0.0)) + vec3(0.0, 0.0, 1e-5));
    up = cross(side, toSun);
    gl_Position = gl_ProjectionMatrix * eye;
}
