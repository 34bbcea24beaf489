#version 120
// Bloom in six passes over one quad:
//   1     bright-pass with a soft knee while reducing the scene to half size
//   2..5  separable Gaussian: horizontal, vertical, horizontal, vertical,
//         the second pair wider so the halo reaches out smoothly
//   6     scene plus a share of the bloom, exposure, filmic curve, gamma.
// The scene target holds linear light in 16-bit floats; only pass 6 leaves
// linear light, so every earlier pass may carry values above 1.
uniform int pass;
uniform sampler2D texOriginal;
uniform sampler2D texPost;

varying vec2 uv;

const float threshold = 1.0;
const float knee = 0.6;
const float bloomShare = 0.18;
const float exposure = 0.85;

float brightness(vec3 c)
{
    return max(c.r, max(c.g, c.b));
}

// One bilinear tap of the scene, weighted down when it is very bright, so a
// single hot pixel (a star, a glint) cannot flicker into a blob.
vec4 weightedTap(vec2 p)
{
    vec3 c = texture2D(texOriginal, p).rgb;
    float w = 1.0 / (1.0 + brightness(c));
    return vec4(c * w, w);
}

vec3 brightPass(vec2 halfTexel)
{
    // Four bilinear taps one full-size texel off the centre cover a 4x4
    // block of the scene with a tent weight.
    vec2 o = halfTexel * 0.5;
    vec4 sum = weightedTap(uv + vec2(-o.x, -o.y)) + weightedTap(uv + vec2(o.x, -o.y)) +
               weightedTap(uv + vec2(-o.x, o.y)) + weightedTap(uv + vec2(o.x, o.y));
    vec3 c = sum.rgb / sum.a;
    float b = brightness(c);
    float soft = clamp(b - threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    return c * (max(soft, b - threshold) / max(b, 0.0001));
}

vec3 blur(vec2 step)
{
    // Nine-tap Gaussian folded into five bilinear taps.
    vec2 o1 = step * 1.3846154;
    vec2 o2 = step * 3.2307692;
    vec3 sum = texture2D(texPost, uv).rgb * 0.2270270;
    sum += (texture2D(texPost, uv + o1).rgb + texture2D(texPost, uv - o1).rgb) * 0.3162162;
    sum += (texture2D(texPost, uv + o2).rgb + texture2D(texPost, uv - o2).rgb) * 0.0702703;
    return sum;
}

// Filmic shoulder and toe (the usual fit of the ACES curve).
vec3 filmic(vec3 x)
{
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main()
{
    // The quad's texture coordinate runs 0..1 over the target, so its
    // screen derivatives are one texel of the target being written.
    vec2 texel = vec2(dFdx(uv).x, dFdy(uv).y);
    if (pass == 1)
    {
        gl_FragColor = vec4(brightPass(texel), 1.0);
    }
    else if (pass < 6)
    {
        float spread = pass < 4 ? 1.0 : 2.5;
        bool horizontal = pass == 2 || pass == 4;
        vec2 step = horizontal ? vec2(texel.x * spread, 0.0) : vec2(0.0, texel.y * spread);
        gl_FragColor = vec4(blur(step), 1.0);
    }
    else
    {
        vec3 scene = texture2D(texOriginal, uv).rgb;
        vec3 glow = texture2D(texPost, uv).rgb;
        vec3 c = filmic(max(scene + glow * bloomShare, 0.0) * exposure);
        c = pow(c, vec3(1.0 / 2.2));
        // Half a step of 8-bit noise breaks the bands of slow gradients.
        float dither = fract(52.982919 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
        gl_FragColor = vec4(c + (dither - 0.5) / 255.0, 1.0);
    }
}
