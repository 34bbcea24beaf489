// PassThrough: the least a shader can do, for run folders that stand in
// for the real shaders (the test fixtures, the benchmark's floor).
#pragma once

#include <string>

// Transforms with ftransform() and hands on texture coordinate 0.
extern const char* const passThroughVertex;
// A full-screen quad's vertex stage: its corners are already in clip space.
extern const char* const quadVertex;
// Returns the colour of the texture in the named sampler.
std::string samplerFragment(const char* sampler);
// The bloom program's fragment stage at its least: both inputs read in
// every pass, the last pass showing the scene unchanged, the others a mix.
extern const char* const bloomFragment;
