#version 110
// Bloom and antialiasing in six passes over one quad:
//   1     a bright-pass with a soft knee while reducing the scene to half
//         size, from three overlapping 2x2 boxes of it
//   2..5  a blur: horizontal, vertical, horizontal, vertical, each two
//         bilinear taps 1.5 texels either side, so every pass spreads the
//         halo further over an image already smooth at that scale
//   6     the scene, smoothed across its hard edges, plus a share of the
//         bloom (two diagonal taps, the last blur step), exposure, a
//         filmic curve, gamma and dither.
// The scene target holds linear light in 16-bit floats; only pass 6 leaves
// linear light, so every earlier pass may carry values above 1.
//
// A software rasteriser runs both sides of an if for every pixel, even
// when the condition is the same everywhere, and a loop at least once; so
// every pass runs the one straight stream below, five reads and one curve,
// and the pass number only sets the offsets, the weights and the curve's
// coefficients, scalar work that costs next to nothing. The reads a pass
// has no use for all land on one texel, which stays in the cache.
uniform int pass;
uniform sampler2D texOriginal;
uniform sampler2D texPost;

varying vec2 uv;

const float threshold = 1.0;
const float knee = 0.7;
const float bloomShare = 0.4;
const float exposure = 1.0;
// How strongly a pixel's departure from its neighbours, relative to their
// brightness, turns into smoothing; below 0.3 / edgeGain nothing changes.
const float edgeGain = 6.0;

void main()
{
    bool first = pass == 1;
    bool last = pass == 6;
    bool blur = !first && !last;
    bool across = pass == 2 || pass == 4;
    // The quad's texture coordinate runs 0..1 over the target, so its
    // screen derivatives are one texel of the target being written: in
    // pass 6 one scene pixel, as the scene is the size of what it writes.
    vec2 texel = vec2(dFdx(uv).x, dFdy(uv).y);

    // The scene at this pixel and two 2x2 boxes of it, the one up and right
    // and the one down and left. In pass 1 a texel covers 2x2 scene pixels,
    // so the three boxes overlap along the diagonal of a 4x4 block.
    vec2 sceneAt = blur ? vec2(0.0) : uv;
    vec2 box = blur ? vec2(0.0) : texel * 0.5;
    vec4 centre = texture2D(texOriginal, sceneAt);
    vec3 upRight = texture2D(texOriginal, sceneAt + box).rgb;
    vec3 downLeft = texture2D(texOriginal, sceneAt - box).rgb;

    // The blur's two taps: along x in passes 2 and 4, y in 3 and 5, on the
    // diagonal in pass 6, where one texel of the half-size image is two
    // scene pixels. Pass 1 has no image here and makes no use of them.
    vec2 spread = last ? vec2(1.0) : (across ? vec2(1.5, 0.0) : vec2(0.0, 1.5));
    vec2 step = texel * spread;
    vec3 bloom = (texture2D(texPost, uv + step).rgb + texture2D(texPost, uv - step).rgb) * 0.5;

    // Every shaded body writes alpha 0 and linear light. The star backdrop
    // is drawn without a program, so its pixels keep alpha 1 and the star
    // map's display-ready colours; taking those to about the 1.5th power
    // brings them near linear light, so the curve below does not lift the
    // faint haze of the map into a grey sky. Translucent rings leave an
    // alpha below 0.93 and count as shaded, but for their faintest dust,
    // which hardly hides the stars; the corona leaves it near 1 and writes
    // its glow to suit.
    float backdrop = smoothstep(0.93, 0.98, centre.a);

    // Edge-aware smoothing: where a drawn body's pixel stands apart from
    // the mean of the two boxes beside it (a limb, a ring edge, a hull
    // line), relative to how bright they are, it takes up to half of that
    // mean, which softens the stair steps by a pixel. A flat region, and a
    // smooth gradient, whose boxes average to the pixel itself, keep their
    // exact value, and so does the backdrop, whose stars are single pixels
    // on purpose. Pass 1 always takes the mean, as its reduction.
    vec3 mean = (upRight + downLeft) * 0.5;
    vec3 bend = abs(mean - centre.rgb);
    vec3 level = centre.rgb + mean;
    float contrast = (bend.r + bend.g + bend.b) / (level.r + level.g + level.b + 0.02);
    float edge = clamp(contrast * edgeGain - 0.3, 0.0, 0.5) * (1.0 - backdrop);
    vec3 stored = mix(centre.rgb, mean, first ? 1.0 : edge);
    vec3 scene = mix(stored, stored * sqrt(max(stored, 0.0)), backdrop);

    // What the pass carries on: the reduced scene, the blurred halo, or
    // the scene with its share of the halo.
    vec3 light = blur ? bloom : (last ? (scene + bloom * bloomShare) * exposure : scene);

    // Soft-knee bright pass, in pass 1 only: nothing below threshold - knee,
    // a quadratic ramp through the knee, everything above the threshold
    // passes.
    float b = max(light.r, max(light.g, light.b));
    float soft = clamp(b - threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float gain = first ? max(soft, b - threshold) / max(b, 0.0001) : 1.0;

    // One rational curve x (a x + n) / (x (a x + d) + e): in pass 6 a filmic
    // curve with a toe and a soft shoulder whose fit already carries the
    // display's 1/2.2 gamma (the Hejl and Burgess-Dawson fit); before it,
    // with a = d = 0 and n = e = 1, x itself.
    float a = last ? 6.2 : 0.0;
    float n = last ? 0.5 : 1.0;
    float d = last ? 1.7 : 0.0;
    float e = last ? 0.06 : 1.0;
    vec3 x = last ? max(light - 0.004, 0.0) : light;
    vec3 colour = (x * (a * x + n)) * gain / (x * (a * x + d) + e);

    // Half a step of 8-bit noise breaks the bands of slow gradients.
    float dither = fract(52.982919 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    colour += (dither - 0.5) / 255.0 * (last ? 1.0 : 0.0);
    gl_FragColor = vec4(colour, 1.0);
}
