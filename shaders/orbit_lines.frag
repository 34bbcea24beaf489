#version 110
// An orbit line over the finished picture, hidden where the scene drew
// something nearer: the scene's depth is a texture of the scene target's
// size, which may be smaller than the picture, read at the texel under
// this pixel.
uniform sampler2D sceneDepth;
uniform vec2 pictureSize;

void main()
{
    if (gl_FragCoord.z > texture2D(sceneDepth, gl_FragCoord.xy / pictureSize).r)
        discard;
    gl_FragColor = gl_Color;
}
