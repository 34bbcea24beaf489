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
// when the condition is the same everywhere, and texture reads in loops of
// varying length cost extra; so every pass makes the same five reads, in
// straight-line code, and the pass number only picks how they combine.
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
    // The quad's texture coordinate runs 0..1 over the target, so its
    // screen derivatives are one texel of the target being written.
    vec2 texel = vec2(dFdx(uv).x, dFdy(uv).y);

    // The scene at this pixel and two 2x2 boxes of it, the one up and right
    // and the one down and left. In pass 1 a texel covers 2x2 scene pixels,
    // so the three boxes overlap along the diagonal of a 4x4 block.
    vec4 centre = texture2D(texOriginal, uv);
    vec3 upRight = texture2D(texOriginal, uv + texel * 0.5).rgb;
    vec3 downLeft = texture2D(texOriginal, uv - texel * 0.5).rgb;

    // The blur's two taps: along x in passes 2 and 4, y in 3 and 5, on the
    // diagonal in pass 6, where one texel of the half-size image is two.
    vec2 step = pass == 2 || pass == 4 ? vec2(texel.x * 1.5, 0.0)
                                       : (pass == 6 ? texel : vec2(0.0, texel.y * 1.5));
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
    // on purpose. Pass 1 always takes the mean, as its reduction. Plain
    // sums and one division: this runs for every pixel of every pass.
    vec3 mean = (upRight + downLeft) * 0.5;
    vec3 bend = abs(mean - centre.rgb);
    vec3 level = centre.rgb + mean;
    float contrast = (bend.r + bend.g + bend.b) / (level.r + level.g + level.b + 0.02);
    float edge = clamp(contrast * edgeGain - 0.3, 0.0, 0.5) * (1.0 - backdrop);
    vec3 stored = mix(centre.rgb, mean, first ? 1.0 : edge);
    vec3 scene = mix(stored, stored * sqrt(max(stored, 0.0)), backdrop);

    // Soft-knee bright pass: nothing below threshold - knee, a quadratic
    // ramp through the knee, everything above the threshold passes.
    float b = max(scene.r, max(scene.g, scene.b));
    float soft = clamp(b - threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    vec3 bright = scene * (max(soft, b - threshold) / max(b, 0.0001));

    // A filmic curve with a toe and a soft shoulder whose fit already
    // carries the display's 1/2.2 gamma (the Hejl and Burgess-Dawson fit).
    vec3 x = max((scene + bloom * bloomShare) * exposure - 0.004, 0.0);
    vec3 display = (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
    // Half a step of 8-bit noise breaks the bands of slow gradients.
    float dither = fract(52.982919 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    display += (dither - 0.5) / 255.0;

    vec3 colour = first ? bright : (last ? display : bloom);
    gl_FragColor = vec4(colour, 1.0);
}
