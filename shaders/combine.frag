#version 110
// The last pass of the bloom for a scene drawn below the window's size,
// into a picture of the scene's size that the upscaling brings up to the
// window: exactly what bloom.frag's sixth pass computes (see there for
// why), without the selections that let one program serve six passes.
uniform sampler2D texOriginal;
uniform sampler2D texPost;

varying vec2 uv;
varying vec2 boxAhead;
varying vec2 boxBehind;
varying vec2 haloAhead;
varying vec2 haloBehind;

const float bloomShare = 0.4;
const float exposure = 1.0;
const float edgeGain = 6.0;

void main()
{
    vec4 centre = texture2D(texOriginal, uv);
    vec3 mean = (texture2D(texOriginal, boxAhead).rgb + texture2D(texOriginal, boxBehind).rgb) * 0.5;
    vec3 bloom = (texture2D(texPost, haloAhead).rgb + texture2D(texPost, haloBehind).rgb) * 0.5;
    float backdrop = smoothstep(0.93, 0.98, centre.a);

    // Edge-aware smoothing of drawn bodies; the backdrop keeps its stars.
    vec3 bend = abs(mean - centre.rgb);
    vec3 level = centre.rgb + mean;
    float contrast = (bend.r + bend.g + bend.b) / (level.r + level.g + level.b + 0.02);
    float edge = clamp(contrast * edgeGain - 0.3, 0.0, 0.5) * (1.0 - backdrop);
    vec3 stored = mix(centre.rgb, mean, edge);
    vec3 scene = mix(stored, stored * sqrt(max(stored, 0.0)), backdrop);

    // The filmic curve, which carries the display's gamma, and dither.
    vec3 x = max((scene + bloom * bloomShare) * exposure - 0.004, 0.0);
    vec3 colour = (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
    float dither = fract(52.982919 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    gl_FragColor = vec4(colour + (dither - 0.5) / 255.0, 1.0);
}
