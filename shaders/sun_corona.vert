#version 110
// The corona only needs where each fragment lies in eye space: its glow is
// a function of how the eye ray passes the Sun's centre. What is the same
// for the whole sphere (the frame the streamers are read in, the Sun's
// distance) is made here once a vertex rather than once a pixel.
varying vec3 eyePos;
varying vec3 side;
varying vec3 up;
varying float sunDistance;

// Far off, the Sun's glare spans more of the view than the gas does, so
// the sphere is drawn larger there to carry it: out to glareReach (the
// tangent of the angle from the centre) from wherever the eye is.
const float coronaRadius = 50.0;
const float glareReach = 0.08;
// A vertex beyond this is slid along its own line of sight to it, which
// draws it at the same place in the view, short of the far plane.
const float farthest = 9000.0;

void main()
{
    vec3 centre = gl_ModelViewMatrix[3].xyz;
    sunDistance = max(length(centre), 0.001);
    float grow = max(1.0, sunDistance * glareReach / coronaRadius);
    vec4 eye = gl_ModelViewMatrix * vec4(gl_Vertex.xyz * grow, 1.0);
    eye.xyz *= min(1.0, farthest / max(length(eye.xyz), 0.001));
    eyePos = eye.xyz;
    vec3 toSun = centre / sunDistance;
    side = normalize(cross(toSun, vec3(0.0, 1.0, 0.0)) + vec3(0.0, 0.0, 1e-5));
    up = cross(side, toSun);
    gl_Position = gl_ProjectionMatrix * eye;
}
