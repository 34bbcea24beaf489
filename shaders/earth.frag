#version 110
// Earth: lit ground, clouds over both hemispheres, city lights that come on
// only once the ground is dark, a glint on the oceans and a thin blue rim.
uniform sampler2D texDiffuse0; // day colour
uniform sampler2D texDiffuse1; // city lights
uniform sampler2D texDiffuse2; // red: cloud cover; green: the cover that shades the ground here
uniform sampler2D texSpec;     // 1 over water
uniform float offset;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

// The clouds go three times round the map in this much offset, so the
// look-up reads the offset modulo it: the same picture, from coordinates
// that stay small and precise however large the offset grows.
const float cloudPeriod = 10.0;
const float sunLight = 1.8;
const float cityLight = 4.0;
const vec3 skyColour = vec3(0.28, 0.52, 1.0);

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

    // A narrow ramp across the terminator instead of a hard edge.
    float day = clamp((nl + 0.06) / 1.06, 0.0, 1.0);
    day *= smoothstep(-0.06, 0.10, nl);
    float dark = 1.0 - smoothstep(-0.22, 0.02, nl);

    // Clouds drift over the ground and darken it where their shadow falls,
    // a little beside them (the map holds that shifted cover in green).
    vec2 cloudUv = uv + vec2(mod(offset, cloudPeriod) * 0.3, 0.0);
    vec2 clouds = texture2D(texDiffuse2, cloudUv).rg;
    float cloud = clouds.r;
    float shade = clouds.g;

    vec3 ground = decode(texture2D(texDiffuse0, uv).rgb);
    float water = texture2D(texSpec, uv).r;

    vec3 colour = ground * day * (1.0 - 0.4 * shade);

    // Sun glint: only where the mask says water, and not through clouds.
    // The tiny bias keeps the half vector defined when the Sun stands
    // exactly behind the point.
    vec3 h = normalize(l + v + vec3(0.0, 0.0, 1e-4));
    // Repeated squaring: the highlight to the 64th power.
    float highlight = max(dot(n, h), 0.0);
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    float glint = highlight * water * day * (1.0 - cloud);
    colour += vec3(1.0, 0.92, 0.78) * glint * 0.9;

    // Clouds take light a little past the terminator.
    float cloudLit = clamp((nl + 0.18) / 1.18, 0.0, 1.0);
    colour = mix(colour, vec3(0.9, 0.92, 0.95) * cloudLit, cloud * 0.92);

    // Thin atmosphere: haze towards the limb on the lit side only.
    float limb = 1.0 - nv;
    float haze = limb * limb * limb * smoothstep(-0.15, 0.4, nl);
    colour = colour * (1.0 - 0.5 * haze) + skyColour * haze * 0.9;
    colour *= sunLight;

    // City lights are light of their own: on land, in the dark, dimmed by
    // clouds in front of them.
    // The faintest glow of the map stays dark: towns, not a carpet of light.
    vec3 city = texture2D(texDiffuse1, uv).rgb;
    float town = smoothstep(0.04, 0.4, max(city.r, max(city.g, city.b)));
    colour += city * town * cityLight * dark * (1.0 - water) * (1.0 - 0.8 * cloud);

    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour, 0.0);
}
