// PassThrough: GLSL as text, accepted by any OpenGL 2.0 driver.
#include "PassThrough.h"

const char* const passThroughVertex = "void main()\n"
                                      "{\n"
                                      "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                      "    gl_Position = ftransform();\n"
                                      "}\n";

// gl_Vertex goes out untouched, so no matrix moves it: corners at -1 and 1 fill the viewport.
const char* const quadVertex = "void main()\n"
                               "{\n"
                               "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                               "    gl_Position = gl_Vertex;\n"
                               "}\n";

// The name is pasted in twice, as the declaration and as the use, so it must be a valid GLSL
// identifier.
std::string samplerFragment(const char* sampler)
{
    return std::string("uniform sampler2D ") + sampler +
           ";\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = texture2D(" +
           sampler + ", gl_TexCoord[0].st);\n}\n";
}

// Both samplers can reach the output, so both stay active uniforms. A pass of 6 gives the scene
// alone; other values give half of each: 0.2 in the scene and 0.6 in the post texture come out as
// 0.4.
const char* const bloomFragment = "uniform int pass;\n"
                                  "uniform sampler2D texOriginal;\n"
                                  "uniform sampler2D texPost;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    vec4 scene = texture2D(texOriginal, gl_TexCoord[0].st);\n"
                                  "    vec4 post = texture2D(texPost, gl_TexCoord[0].st);\n"
                                  "    gl_FragColor = pass == 6 ? scene : mix(scene, post, 0.5);\n"
                                  "}\n";
