#version 110
// Venus: a bright, featureless-looking cloud deck whose faint swirls drift
// and churn, a thick yellow-white rim on the lit limb, and a dull thermal
// glow of the lava plains showing through on the night side.
uniform sampler2D texDiffuse0; // cloud deck
uniform sampler2D texDiffuse1; // lava plains
uniform sampler2D texDiffuse2; // perlin noise: churns the deck
uniform float offset;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

// Every drift below carries its map a whole number of widths in this
// much offset, so the look-ups read the offset modulo it: the same
// picture, from coordinates that stay small and precise however large
// the offset grows.
const float driftPeriod = 5.0;
const float sunLight = 1.6;
const vec3 hazeColour = vec3(1.0, 0.9, 0.66);
const vec3 lavaColour = vec3(1.0, 0.25, 0.05);

// Texture colours are stored for display; squaring them is close enough
// to linear light and far cheaper than a power per channel.
vec3 decode(vec3 stored)
{
    return stored * stored;
}

void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = dot(n, l);
    float nv = clamp(dot(n, v), 0.0, 1.0);

    // The upper clouds circle much faster than the ground below.
    float time = mod(offset, driftPeriod);
    vec2 churn = (texture2D(texDiffuse2, uv * 1.5 + vec2(time * 0.2, 0.0)).rg - 0.5) * 0.02;
    vec3 deck = decode(texture2D(texDiffuse0, uv + churn + vec2(time * 0.8, 0.0)).rgb);

    // The thick atmosphere scatters light well past the terminator.
    float day = clamp((nl + 0.15) / 1.15, 0.0, 1.0);
    day *= day * (3.0 - 2.0 * day);

    vec3 colour = deck * day;
    float limb = 1.0 - nv;
    float rim = limb * limb * smoothstep(-0.2, 0.4, nl);
    colour = colour * (1.0 - 0.4 * rim) + hazeColour * rim * 0.55;
    colour *= sunLight;

    float lava = texture2D(texDiffuse1, uv).r;
    float night = 1.0 - smoothstep(-0.3, 0.0, nl);
    colour += lavaColour * lava * lava * night * 0.06 * nv;

    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour, 0.0);
}
