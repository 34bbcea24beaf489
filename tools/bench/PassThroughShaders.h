// PassThroughShaders: the floor's shader set. Every pair the scene loads,
// under the same names, doing the least a shader can: the vertex stage
// transforms and hands on texture coordinate 0, the fragment stage returns
// one texture look-up of the body's first sampler. The bloom pair keeps its
// six passes and still reads what each pass is given; the blur and
// upscaling pairs read the one texture they are handed.
#pragma once

#include <string>

// Writes NAME.vert and NAME.frag for every pair into folder (which exists).
bool writePassThroughShaders(const std::string& folder);
