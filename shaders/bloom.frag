#version 110
// Bloom in six passes over one quad:
//   1     bright-pass with a soft knee while reducing the scene to half size
//   2..5  separable Gaussian: horizontal, vertical, horizontal, vertical,
//         the second pair twice as wide so the halo reaches out smoothly
//   6     scene plus a share of the bloom, exposure, filmic curve, gamma.
// The scene target holds linear light in 16-bit floats; only pass 6 leaves
// linear light, so every earlier pass may carry values above 1.
//
// A software rasteriser runs both sides of an if for every pixel, even
// when the condition is the same everywhere, and texture reads in loops of
// varying length cost extra; so every pass makes the same three reads, in
// straight-line code, and the pass number only picks how they are combined.
uniform int pass;
uniform sampler2D texOriginal;
uniform sampler2D texPost;

varying vec2 uv;

const float threshold = 1.0;
const float knee = 0.6;
const float bloomShare = 0.3;
const float exposure = 1.0;

void main()
{
    // The quad's texture coordinate runs 0..1 over the target, so its
    // screen derivatives are one texel of the target being written.
    vec2 texel = vec2(dFdx(uv).x, dFdy(uv).y);
    // Two bilinear reads half a texel either side average three texels
    // 1:2:1; the second pair reads further out, on an image already blurred.
    float spread = pass < 4 ? 0.5 : 1.5;
    vec2 step = (pass == 2 || pass == 4 || pass == 6) ? vec2(texel.x * spread, 0.0)
                                                      : vec2(0.0, texel.y * spread);

    // Pass 1 reads a 2x2 block of the scene through one bilinear tap;
    // pass 6 reads the scene pixel it covers.
    vec4 stored = texture2D(texOriginal, uv);
    // Every shaded body writes alpha 0 and linear light. The star backdrop
    // is drawn without a program, so its pixels keep alpha 1 and the star
    // map's display-ready colours; taking those to about the 1.5th power
    // brings them near linear light, so the curve below does not lift the
    // faint haze of the map into a grey sky. Translucent rings leave an
    // alpha below 0.93 and count as shaded, but for their faintest dust,
    // which hardly hides the stars; the corona leaves it near 1 and writes
    // its glow to suit.
    float backdrop = smoothstep(0.93, 0.98, stored.a);
    vec3 scene = mix(stored.rgb, stored.rgb * sqrt(max(stored.rgb, 0.0)), backdrop);
    vec3 bloom = (texture2D(texPost, uv + step).rgb + texture2D(texPost, uv - step).rgb) * 0.5;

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

    vec3 colour = pass == 1 ? bright : (pass == 6 ? display : bloom);
    gl_FragColor = vec4(colour, 1.0);
}
