#version 110
// The corona: thin glowing gas round the Sun, drawn on the inward 50-unit
// sphere. What a pixel shows is the light of the gas along its eye ray, so
// it depends only on how the ray passes the Sun, in world units: how
// closely (the miss distance) and how much of the gas lies ahead of the
// eye. The sphere itself never shows: the gas ends at glowRadius, inside
// it, and the glow is gone before the miss distance gets there. The same
// sum holds with the eye outside the gas, inside it or crossing its edge,
// so nothing jumps as the camera flies in.
uniform sampler2D texNoise;
uniform float offset;

varying vec3 eyePos;
// The streamers' frame across the line of sight to the Sun.
varying vec3 side;
varying vec3 up;
varying float sunDistance;

// The streamers creep once round the noise map in this much offset, so
// the look-up reads the offset modulo it: the same picture, from
// coordinates that stay small and precise however large the offset grows.
const float creepPeriod = 50.0;
const float sunRadius = 16.0;
const float glowRadius = 47.0;
const float fadeStart = 28.0;
// The glare of a far Sun, written to the power 2/3 like the glow (see
// below): a core (the disc, or a pixel and a half where the disc is
// smaller) and a halo of a fixed size in the view, the light scattered in
// the eye, that ends inside the sphere the vertex stage draws. It comes in
// as the disc shrinks below the size at which the corona and the bloom
// make the glare themselves.
const float coreLight = 4.0;
const float haloLight = 0.3;
const float haloWidth = 0.006;
const float glareEnd = 0.075;
const float glareFrom = 0.02;
const float glareFull = 0.006;
// Nearer than every facet of the 10000-unit star sphere round the eye,
// farther than any body the camera can see behind the Sun.
const float glowDepthDistance = 9500.0;
// The glow's colour, already to the power 2/3 (see below).
const vec3 glowColour = vec3(1.0, 0.73, 0.45);

void main()
{
    vec3 centre = gl_ModelViewMatrix[3].xyz;
    vec3 ray = normalize(eyePos);
    // How far ahead the ray comes closest to the Sun's centre (negative when
    // that point is behind the eye), and how close it comes.
    float along = dot(centre, ray);
    vec3 closest = ray * along - centre;
    float miss = length(closest);

    // The gas thins with the cube of the distance from the centre, so the
    // part of a ray's chord through the gas that lies ahead of the eye
    // holds this share of the chord's light; from outside the gas it is
    // all of it, for rays leaving the Sun from its edge none.
    float halfChord = sqrt(max(glowRadius * glowRadius - miss * miss, 0.0001));
    float ahead = clamp(0.5 + 0.5 * (along / sunDistance) * (glowRadius / halfChord), 0.0, 1.0);

    // The glow, written to the power 2/3 (see below): a steep inner part
    // and a long faint tail, powers of the distance from the centre. Rays
    // that cross the disc are hidden by the body, unless the eye is inside
    // the Sun, where those heading through its heart keep brightening.
    float r = max(miss / sunRadius, 1.0 - 0.4 * smoothstep(0.0, sunRadius, along));
    float rInv = 1.0 / r;
    float inv = rInv * rInv;
    float glow = 0.78 * inv * inv + 0.12 * rInv * inversesqrt(r);

    // Faint streamers: noise read round a circle in the noise map, in the
    // direction from the Sun's centre to the ray, creeping with time. They
    // rise from the surface; over the disc, which only an eye inside the
    // Sun sees through, they fade out rather than meet in a point.
    vec2 around = vec2(dot(closest, side), dot(closest, up)) / max(miss, 0.0001);
    float streak = texture2D(texNoise, around * 0.37 + vec2(r * 0.015 - mod(offset, creepPeriod) * 0.02, 0.5)).r;
    float streamers = 1.0 + (0.4 * streak - 0.2) * smoothstep(0.5 * sunRadius, sunRadius, miss);
    // The share ahead, to about the power 2/3 like the glow, cheaply.
    glow *= streamers * sqrt(ahead) * (0.6 + 0.4 * ahead);
    glow *= 1.0 - smoothstep(fadeStart, glowRadius, miss);

    // The glare, by angle from the centre (as tangents), for rays ahead.
    float disc = sunRadius / sunDistance;
    float angle = miss / max(along, 0.001);
    float core = max(disc, 1.5 * length(fwidth(ray)));
    float x = angle / core;
    float h = angle / haloWidth;
    float glare = coreLight / (1.0 + x * x * x * x) +
                  haloLight * inversesqrt(1.0 + h * h) * (1.0 - smoothstep(0.6 * glareEnd, glareEnd, angle));
    glow += glare * smoothstep(glareFrom, glareFull, disc) * step(0.0, along);

    // The corona is thin gas: it adds light and hides nothing. With the
    // blend fixed at source alpha, a tiny alpha and a colour scaled up by
    // its inverse add the glow while dimming the stars by a fraction of a
    // percent, and leave the target's alpha near 1, where the last bloom
    // pass treats the pixel as star backdrop and takes it to the 1.5th
    // power. So the glow is made in that power's inverse, 2/3, from the
    // start: the profile above is the linear one to the power 2/3.
    const float cover = 0.004;
    gl_FragColor = vec4(glowColour * (glow / cover), cover);

    // The depth of a point far out along the ray: in front of the star
    // sphere in every direction, so the glow is never cut to its facets,
    // and behind every planet, which is drawn over it instead of vanishing.
    vec4 far = gl_ProjectionMatrix * vec4(ray * glowDepthDistance, 1.0);
    gl_FragDepth = gl_DepthRange.near + gl_DepthRange.diff * (0.5 + 0.5 * far.z / far.w);
}
