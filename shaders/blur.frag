#version 110
// One blur pass of the bloom for a scene drawn below the window's size.
// The bloom program blurs in four passes, along x, y, x and y, each the
// mean of two bilinear reads 1.5 texels either side: along one axis the
// weights 1/4 at -2, -1, 1 and 2 texels. Blurs along one axis and along
// the other commute, so two passes give the same halo, each with that
// kernel applied twice: 1, 2, 1, 2, 4, 2, 1, 2, 1 sixteenths from -4 to 4
// texels, read as the centre and four bilinear pairs. Each pass costs the
// rasteriser a round of all its threads, far more than the reads.
uniform sampler2D texPost;

varying vec2 centre;
varying vec2 nearAhead;
varying vec2 nearBehind;
varying vec2 farAhead;
varying vec2 farBehind;

void main()
{
    vec3 pairs = texture2D(texPost, nearAhead).rgb + texture2D(texPost, nearBehind).rgb +
                 texture2D(texPost, farAhead).rgb + texture2D(texPost, farBehind).rgb;
    gl_FragColor = vec4(texture2D(texPost, centre).rgb * 0.25 + pairs * 0.1875, 1.0);
}
