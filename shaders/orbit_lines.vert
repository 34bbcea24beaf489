#version 110
// An orbit line, placed exactly as the fixed pipeline would place it, so
// that its depth is comparable with the scene's.
void main()
{
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
