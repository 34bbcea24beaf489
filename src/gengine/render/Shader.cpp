// Shader: compile, link and validate reports go to standard output, a
// missing source file to standard error.
#include "gengine/render/Shader.h"

#include "platform/FileBytes.h"
#include "platform/FreshMemory.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
const GLsizei infoLogSize = 512;

void printShaderLog(GLuint shader, const char* path)
{
    char buffer[infoLogSize] = {};
    GLsizei length = 0;
    glGetShaderInfoLog(shader, infoLogSize, &length, buffer);
    // Warnings alone also land here: any non-empty log is reported.
    if (length > 0)
        std::cout << "Shader " << shader << " (" << path << ") compile error: " << buffer
                  << std::endl;
}

void printProgramLog(GLuint program)
{
    char buffer[infoLogSize] = {};
    GLsizei length = 0;
    glGetProgramInfoLog(program, infoLogSize, &length, buffer);
    if (length > 0)
        std::cout << "Program " << program << " link error: " << buffer << std::endl;

    glValidateProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
    if (status == GL_FALSE)
        std::cout << "Error validating shader " << program << std::endl;
}
} // namespace

char* readTextFile(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!GE::FileBytes::read(path, maxShaderFileBytes, bytes) || bytes.empty())
        return nullptr;
    char* text = new char[bytes.size() + 1];
    std::memcpy(text, bytes.data(), bytes.size());
    text[bytes.size()] = '\0';
    return text;
}

Shader::~Shader()
{
    // Deleting name 0 is ignored by OpenGL, but detaching from program 0 is
    // an error: a Shader whose load stopped at a missing file has shader
    // objects and no program.
    if (program != 0)
    {
        glDetachShader(program, fragmentShader);
        glDetachShader(program, vertexShader);
    }
    glDeleteShader(fragmentShader);
    glDeleteShader(vertexShader);
    glDeleteProgram(program);
}

void Shader::load(const char* vertexPath, const char* fragmentPath)
{
    read(vertexPath, fragmentPath);
    build();
}

void Shader::read(const char* vertexPath, const char* fragmentPath)
{
    built = false;
    vertexText.reset(readTextFile(vertexPath));
    fragmentText.reset(readTextFile(fragmentPath));
    if (!vertexText || !fragmentText)
    {
        std::cerr << "Either vertex shader or fragment shader file not found." << std::endl;
        vertexText.reset();
        fragmentText.reset();
        return;
    }
    vertexName = vertexPath;
    fragmentName = fragmentPath;
}

void Shader::build()
{
    if (built)
        return;
    built = true;
    vertexShader = glCreateShader(GL_VERTEX_SHADER);
    fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    if (!vertexText || !fragmentText)
        return;

    const GLchar* vertexSource = vertexText.get();
    const GLchar* fragmentSource = fragmentText.get();
    glShaderSource(vertexShader, 1, &vertexSource, nullptr);
    glShaderSource(fragmentShader, 1, &fragmentSource, nullptr);
    // The driver has its copies now.
    vertexText.reset();
    fragmentText.reset();

    compiledSinceRelease = true;
    glCompileShader(vertexShader);
    printShaderLog(vertexShader, vertexName.c_str());
    glCompileShader(fragmentShader);
    printShaderLog(fragmentShader, fragmentName.c_str());

    program = glCreateProgram();
    glAttachShader(program, fragmentShader);
    glAttachShader(program, vertexShader);
    glLinkProgram(program);
    printProgramLog(program);
}

bool Shader::compiledSinceRelease = false;

void Shader::releaseCompilerAfterBuilds()
{
    if (!compiledSinceRelease)
        return;
    compiledSinceRelease = false;
    // OpenGL 4.1, or the ES 2 compatibility extension; without either the
    // tables simply stay.
    if (glReleaseShaderCompiler == nullptr)
        return;
    glReleaseShaderCompiler();
    // They were made on top of the heap and leave it a hole that nothing
    // of the same size comes to fill.
    FreshMemory::giveBackFreed();
}

bool Shader::linked() const
{
    GLint status = GL_FALSE;
    if (program != 0)
        glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

void Shader::bind() const
{
    glUseProgram(program);
}

void Shader::unbind() const
{
    glUseProgram(0);
}
