#version 110
// A picture drawn smaller than the window, brought up to it: the combined
// scene and bloom at the scene's size, display-ready, read once per window
// pixel where a bilinear read keeps edges, rings and single stars crisp.
// Each window pixel's position inside its scene pixel is pushed towards
// that pixel's centre, so the blend to the neighbour happens within about
// one window pixel (at scale 0.5, a star is a 2x2 block with an eighth of
// a pixel's blend around it) instead of across the whole scene pixel.
uniform sampler2D texPicture;
uniform vec2 sceneSize;
// How far from the scene pixel's centre a position inside it is moved,
// per unit it stands from the centre: the sharpness over the share of
// the window the scene covers, on each axis.
uniform vec2 sharpness;

varying vec2 cell;

void main()
{
    vec2 corner = floor(cell);
    vec2 inside = clamp((cell - corner - 0.5) * sharpness + 0.5, 0.0, 1.0);
    gl_FragColor = vec4(texture2D(texPicture, (corner + inside + 0.5) / sceneSize).rgb, 1.0);
}
