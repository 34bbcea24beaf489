#version 110
// Earth: lit ground, clouds over both hemispheres, a glint on the oceans,
// the air at the limb and the city lights, which come on across the dusk.
// Ground and clouds take the same light, which fades out across a soft
// terminator, so nothing on the night side is sunlit.
uniform sampler2D texDiffuse0; // day colour
uniform sampler2D texDiffuse1; // city lights
uniform sampler2D texDiffuse2; // red: cloud cover; green: the cover that shades the ground here
uniform sampler2D texSpec;     // 1 over water
uniform sampler2D texNoise;    // grain that breaks the lights into points close up
uniform float offset;

varying vec3 eyePos;
varying vec3 eyeNormal;
varying vec2 uv;

// The clouds go three times round the map in this much offset, so the
// look-up reads the offset modulo it: the same picture, from coordinates
// that stay small and precise however large the offset grows.
const float cloudPeriod = 10.0;
const float sunLight = 1.8;
const float cityLight = 3.0;
// How strongly the air scatters red, green and blue (as the inverse fourth
// power of 680, 550 and 440 nm), and how much of it a ray crosses looking
// straight down. The sunlight that reaches the air is white while the Sun
// stands high; low over the horizon it has come a long way through the air
// and lost its blue and most of its green (more green than scattering once
// would take, standing in for the light scattered many times over such a
// path, so that the dusk goes orange and not olive).
const vec3 scattering = vec3(0.18, 0.41, 1.0);
const vec3 sunLoss = vec3(0.08, 0.45, 1.0);
const float airBelow = 0.06;
const float duskPath = 3.0;
const float airLight = 2.6;
// The grain repeats a whole number of times round the map and from pole
// to pole, so it has no seam; a grain texel is a quarter of a light texel.
const vec2 grainRepeats = vec2(16.0, 8.0);
const float grainTexels = 256.0;
// Half the width of the terminator's soft edge, in the cosine of the
// Sun's height: the air carries some light a few degrees past it.
const float twilight = 0.15;
// Above this share of water in the mask a place glints in full, below
// the lower one not at all, so the glint stops at the coast.
const float coastLow = 0.35;
const float coastHigh = 0.65;

// Texture colours are stored for display; squaring them is close enough
// to linear light and far cheaper than a power per channel.
vec3 decode(vec3 stored)
{
    return stored * stored;
}

// Sunlight on a surface: the cosine of the Sun's height, eased into zero
// over twilight either side of the terminator (a curve that meets it with
// the same value and slope), so the dusk has no edge.
float sunlit(float nl)
{
    float toe = max(nl + twilight, 0.0);
    return nl > twilight ? nl : toe * toe / (4.0 * twilight);
}

void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
    vec3 v = normalize(-eyePos);
    float nl = dot(n, l);
    float nv = clamp(dot(n, v), 0.0, 1.0);

    float day = sunlit(nl);

    // Clouds drift over the ground and darken it where their shadow falls,
    // a little beside them (the map holds that shifted cover in green).
    vec2 cloudUv = uv + vec2(mod(offset, cloudPeriod) * 0.3, 0.0);
    vec2 clouds = texture2D(texDiffuse2, cloudUv).rg;
    float cloud = clouds.r;
    float shade = clouds.g;

    vec3 ground = decode(texture2D(texDiffuse0, uv).rgb);
    float water = smoothstep(coastLow, coastHigh, texture2D(texSpec, uv).r);

    vec3 colour = ground * day * (1.0 - 0.4 * shade);

    // Sun glint: only where the mask says water, and not through clouds:
    // a small bright core where the Sun's image lies on calm water, in a
    // faint wider sheen from the slopes of the waves. The tiny bias keeps
    // the half vector defined when the Sun stands exactly behind the point.
    vec3 h = normalize(l + v + vec3(0.0, 0.0, 1e-4));
    // Repeated squaring: the highlight to the 64th and the 512th power.
    float highlight = max(dot(n, h), 0.0);
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    float sheen = highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    float glint = (0.15 * sheen + 0.6 * highlight) * water * day * (1.0 - cloud);
    colour += vec3(1.0, 0.92, 0.78) * glint;

    // The clouds' tops take the light the ground below them takes.
    colour = mix(colour, vec3(0.9, 0.92, 0.95) * day, cloud * 0.92);

    // The air: sunlight scattered towards the eye along the path through a
    // thin shell, which grows towards the limb, coloured by what is left of
    // the sunlight where the Sun stands low, by the terminator. Past the
    // terminator the air high up is lit a little longer.
    float viewPath = 1.0 / (nv + 0.08);
    float turn = dot(l, -v);
    float phase = 0.75 * (1.0 + turn * turn);
    vec3 sunThrough = exp(-sunLoss * (duskPath * (1.0 - smoothstep(0.0, 0.2, nl))));
    vec3 air = (1.0 - exp(-scattering * (airBelow * viewPath))) * sunThrough;
    colour = colour * exp(-scattering * (0.5 * airBelow * viewPath)) +
             air * (airLight * phase * smoothstep(-twilight, 0.3, nl));
    colour *= sunLight;

    // City lights are light of their own: on land, in the dark, dimmed by
    // clouds in front of them. They come on across a band of dusk, a place
    // at a time (the noise's coarse channel moves the band a little), and
    // the grain, while it is coarser than a pixel, breaks them into points;
    // finer than that it fades to its mean, so nothing shimmers.
    vec2 grainUv = uv * grainRepeats;
    vec4 grain = texture2D(texNoise, grainUv);
    vec2 span = fwidth(grainUv) * grainTexels;
    float fine = 1.0 - smoothstep(0.35, 1.2, max(span.x, span.y));
    // The specks' square averages 0.3 over the noise map, so the grain
    // keeps the lights' mean brightness as it comes and goes.
    float speck = smoothstep(0.5, 0.62, grain.b);
    float points = mix(1.0, 3.3 * speck * speck, fine);
    float dusk = 1.0 - smoothstep(-0.2, 0.02, nl + 0.12 * (grain.r - 0.5));
    // Faint towns stay orange and dim; the bright cores, whiter in the map,
    // are lifted far enough to touch the bloom.
    vec3 city = texture2D(texDiffuse1, uv).rgb;
    float glow = max(city.r, max(city.g, city.b));
    colour += city * (cityLight * (0.15 + 0.85 * glow) * points * dusk * (1.0 - water) * (1.0 - 0.85 * cloud));

    // Alpha 0 tells the last bloom pass this is linear light, unlike the
    // star backdrop, whose texture colours reach the target as stored.
    gl_FragColor = vec4(colour, 0.0);
}
