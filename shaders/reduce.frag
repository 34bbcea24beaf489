#version 110
// The first pass of the bloom for a scene drawn below the window's size:
// the scene reduced to half size, from the two 2x2 boxes of it along the
// diagonal, and its bright part kept with a soft knee; exactly what
// bloom.frag's first pass computes, without the reads and the curve that
// only its other passes use.
uniform sampler2D texOriginal;

varying vec2 uv;
varying vec2 upRight;
varying vec2 downLeft;

const float threshold = 1.0;
const float knee = 0.7;

void main()
{
    // The centre is read for its alpha alone, which tells the star
    // backdrop (stored colours) from shaded bodies (linear light).
    float backdrop = smoothstep(0.93, 0.98, texture2D(texOriginal, uv).a);
    vec3 mean = (texture2D(texOriginal, upRight).rgb + texture2D(texOriginal, downLeft).rgb) * 0.5;
    vec3 light = mix(mean, mean * sqrt(max(mean, 0.0)), backdrop);

    float b = max(light.r, max(light.g, light.b));
    float soft = clamp(b - threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    gl_FragColor = vec4(light * (max(soft, b - threshold) / max(b, 0.0001)), 1.0);
}
