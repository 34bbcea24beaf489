#version 110
// One blur pass of the bloom for a scene drawn below the window's size:
// the mean of two bilinear reads either side of the pixel, exactly what
// bloom.frag's passes 2 to 5 compute, without the reads and the curve that
// its other passes need and every pass of it pays for.
uniform sampler2D texPost;

varying vec2 ahead;
varying vec2 behind;

void main()
{
    gl_FragColor = vec4((texture2D(texPost, ahead).rgb + texture2D(texPost, behind).rgb) * 0.5, 1.0);
}
