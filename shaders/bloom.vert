#version 110
// The quad's corners already are clip-space corners; the scene's matrices
// are still loaded and must not touch it.
varying vec2 uv;

void main()
{
    uv = gl_MultiTexCoord0.st;
    gl_Position = gl_Vertex;
}
