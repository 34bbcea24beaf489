#version 110
// The quad over the window, as the bloom passes draw it, and the position
// in the scene's pixels, which is linear over the quad and so exact when
// interpolated: it runs from -0.5 to size - 0.5, integer at the centres.
uniform vec2 sceneSize;

varying vec2 cell;

void main()
{
    cell = gl_MultiTexCoord0.st * sceneSize - 0.5;
    gl_Position = gl_Vertex;
}
