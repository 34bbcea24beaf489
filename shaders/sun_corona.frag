#version 110
// The corona: a glow around the Sun, drawn on the far half of a 50-unit
// sphere. Its brightness depends only on how closely the eye ray passes the
// Sun's centre, so the sphere itself never shows; the glow reaches zero
// well before the sphere's silhouette.
uniform sampler2D texNoise;
uniform float offset;

varying vec3 eyePos;
// The streamers' frame across the line of sight to the Sun.
varying vec3 side;
varying vec3 up;

const float sunRadius = 16.0;
const float fadeStart = 30.0;
const float fadeEnd = 47.0;
// The glow's colour, already to the power 2/3 (see below).
const vec3 glowColour = vec3(1.0, 0.73, 0.45);

void main()
{
    vec3 centre = gl_ModelViewMatrix[3].xyz;
    vec3 ray = normalize(eyePos);
    vec3 closest = ray * dot(centre, ray) - centre;
    float miss = length(closest);

    float r = max(miss / sunRadius, 1.0);
    float inv = 1.0 / (r * r);
    // A steep inner glow and a long faint tail (powers of the distance).
    float glow = 0.8 * inv * inv * inv + 0.07 * inv * inversesqrt(r);

    // Faint streamers: noise read round a circle in the noise map, in the
    // direction from the Sun's centre to the ray, creeping with time.
    vec2 around = vec2(dot(closest, side), dot(closest, up)) / max(miss, 0.0001);
    float streak = texture2D(texNoise, around * 0.37 + vec2(r * 0.015 - offset * 0.02, 0.5)).r;
    glow *= 0.8 + 0.4 * streak;
    glow *= 1.0 - smoothstep(fadeStart, fadeEnd, miss);

    // The corona is thin gas: it adds light and hides nothing. With the
    // blend fixed at source alpha, a tiny alpha and a colour scaled up by
    // its inverse add the glow while dimming the stars by a fraction of a
    // percent, and leave the target's alpha near 1, where the last bloom
    // pass treats the pixel as star backdrop and takes it to the 1.5th
    // power. So the glow is written to the power 2/3, which that undoes.
    const float cover = 0.004;
    gl_FragColor = vec4(glowColour * (pow(glow, 0.6667) / cover), cover);
    // Behind the corona the depth stays nearly at the far plane, so a planet
    // passing behind the Sun's glow is drawn over it instead of vanishing.
    gl_FragDepth = 0.99999;
}
