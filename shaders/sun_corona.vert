#version 110
// The corona only needs where each fragment lies in eye space: its glow is
// a function of how the eye ray passes the Sun's centre. What is the same
// for the whole sphere (the frame the streamers are read in, the Sun's
// distance) is made here once a vertex rather than once a pixel.
varying vec3 eyePos;
varying vec3 side;
varying vec3 up;
varying float sunDistance;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyePos = eye.xyz;
    vec3 centre = gl_ModelViewMatrix[3].xyz;
    sunDistance = max(length(centre), 0.001);
    vec3 toSun = centre / sunDistance;
    side = normalize(cross(toSun, vec3(0.0, 1.0, 0.0)) + vec3(0.0, 0.0, 1e-5));
    up = cross(side, toSun);
    gl_Position = gl_ProjectionMatrix * eye;
}
