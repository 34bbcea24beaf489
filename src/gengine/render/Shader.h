// Shader: one GLSL program built from a vertex file and a fragment file.
//
// Problems are reported on the standard streams and never stop drawing:
// the info logs and the validation result are the only reports, and a
// program that failed to link simply refuses to bind.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <memory>
#include <string>

class Shader
{
public:
    Shader() = default;
    ~Shader();

    // read, then build.
    void load(const char* vertexPath, const char* fragmentPath);
    // Reads the pair's files now, reporting one that cannot be read...
    void read(const char* vertexPath, const char* fragmentPath);
    // ...and compiles and links what was read, whenever it is first
    // needed; after that, until the next read, it does nothing.
    void build();
    void bind() const;
    void unbind() const;
    GLuint getProgram() const { return program; }
    // Whether build made a program that links.
    bool linked() const;
    // If a build has compiled anything since the last call, the driver
    // lets go of its compiler's own tables (on Mesa the built-in
    // functions it links into every program: 7 MiB on llvmpipe, which
    // would otherwise stay beside the programs for the whole run), and
    // the heap gives the pages back. The next build makes them again.
    static void releaseCompilerAfterBuilds();

    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

private:
    static bool compiledSinceRelease;

    GLuint program = 0;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    bool built = false;
    // Between read and build.
    std::unique_ptr<char[]> vertexText;
    std::unique_ptr<char[]> fragmentText;
    std::string vertexName;
    std::string fragmentName;
};

// The largest shader source read; ours are a few kilobytes.
constexpr std::size_t maxShaderFileBytes = 1024 * 1024;

// The whole file as zero-terminated text the caller delete[]s, or nullptr
// for a null path, a file that cannot be read (see FileBytes), or an empty
// file.
char* readTextFile(const char* path);
