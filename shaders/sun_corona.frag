#version 120
// The corona: a glow around the Sun, drawn on the far half of a 50-unit
// sphere. Its brightness depends only on how closely the eye ray passes the
// Sun's centre, so the sphere itself never shows; the glow reaches zero
// well before the sphere's silhouette.
uniform sampler2D texNoise;
uniform float offset;

varying vec3 eyePos;

const float sunRadius = 16.0;
const float fadeStart = 30.0;
const float fadeEnd = 47.0;
const vec3 glowColour = vec3(1.0, 0.62, 0.30);

void main()
{
    vec3 centre = gl_ModelViewMatrix[3].xyz;
    vec3 ray = normalize(eyePos);
    vec3 closest = ray * dot(centre, ray) - centre;
    float miss = length(closest);

    float r = max(miss / sunRadius, 1.0);
    float glow = 0.9 * pow(r, -3.0) + 0.06 * pow(r, -1.2);

    // Faint streamers: noise read along the angle around the Sun's centre
    // as seen from the eye, creeping outwards with time.
    vec3 toSun = normalize(centre);
    vec3 side = normalize(cross(toSun, vec3(0.0, 1.0, 0.0)) + vec3(0.0, 0.0, 1e-5));
    vec3 up = cross(side, toSun);
    float angle = atan(dot(closest, up), dot(closest, side)) * 0.15915494;
    float streak = texture2D(texNoise, vec2(angle * 3.0, r * 0.05 - offset * 0.02)).r;
    glow *= 0.75 + 0.5 * streak;
    glow *= 1.0 - smoothstep(fadeStart, fadeEnd, miss);

    // Blended with source alpha: the colour is divided by the coverage so
    // that what lands in the target is glowColour * glow, added over the
    // stars, which it dims only where it is dense.
    float cover = clamp(glow, 0.0, 1.0);
    gl_FragColor = vec4(glowColour * (glow / max(cover, 0.0001)), cover);
    // Behind the corona the depth stays nearly at the far plane, so a planet
    // passing behind the Sun's glow is drawn over it instead of vanishing.
    gl_FragDepth = 0.99999;
}
