// PassThrough: GLSL as text, accepted by any OpenGL 2.0 driver.
#include "PassThrough.h"

const char* const passThroughVertex = "void main()\n"
                                      "{\n"
                                      "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                      "    gl_Position = ftransform();\n"
                                      "}\n";

const char* const quadVertex = "void main()\n"
                               "{\n"
                               "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                               "    gl_Position = gl_Vertex;\n"
                               "}\n";

std::string samplerFragment(const char* sampler)
{
    return std::string("uniform sampler2D ") + sampler +
           ";\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = texture2D(" +
           sampler + ", gl_TexCoord[0].st);\n}\n";
}
