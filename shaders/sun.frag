#version 110
// The Sun's body: a churning photosphere with spots, darker and redder
// towards the limb, bright enough to drive the bloom.
uniform sampler2D texDiffuse0; // granulation
uniform sampler2D texDiffuse1; // spot mask
uniform sampler2D texNoise;    // signed flow field in red and green
uniform float offset;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

// Every drift below carries its map a whole number of widths in this
// much offset, so the look-ups read the offset modulo it: the same
// picture, from coordinates that stay small and precise however large
// the offset grows.
const float driftPeriod = 100.0;
const float surfaceLight = 2.4;
const vec3 coolColour = vec3(1.0, 0.5, 0.15);
const vec3 hotColour = vec3(1.0, 0.9, 0.72);

void main()
{
    float time = mod(offset, driftPeriod);
    // A slow flow field bends the look-ups, and two layers of the same
    // granulation drift at different speeds, so cells seem to boil.
    vec2 flow = texture2D(texNoise, uv * 2.0 + vec2(time * 0.6, time * 0.25)).rg - 0.5;
    vec2 bend = flow * 0.015;
    float near = texture2D(texDiffuse0, uv + bend + vec2(time * 0.05, 0.0)).g;
    float far = texture2D(texDiffuse0, uv * 2.0 - bend + vec2(-time * 0.13, time * 0.02)).g;
    // The map's green channel runs from about 0.65 in the lanes to 0.9 in
    // the hottest granules; spread that over the whole palette.
    float heat = clamp((near * 0.7 + far * 0.3 - 0.64) * 3.8, 0.0, 1.0);

    // Spots drift a little slower than the surface and have soft penumbrae.
    float spot = texture2D(texDiffuse1, uv + vec2(time * 0.03, 0.0)).r;
    float umbra = smoothstep(0.35, 0.75, spot);

    vec3 n = normalize(eyeNormal);
    vec3 v = normalize(-eyePos);
    float mu = clamp(dot(n, v), 0.0, 1.0);
    // Limb darkening of the photosphere; the deeper, hotter layers are only
    // seen face on, so the edge also turns red.
    float limb = 0.3 + 0.93 * mu - 0.23 * mu * mu;
    vec3 edgeTint = vec3(1.0, 0.55 + 0.45 * mu, 0.25 + 0.75 * mu);

    vec3 colour = mix(coolColour, hotColour, heat * heat) * (0.55 + 0.9 * heat);
    colour *= 1.0 - 0.85 * umbra;
    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour * edgeTint * limb * surfaceLight, 0.0);
}
