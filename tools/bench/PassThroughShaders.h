// PassThroughShaders: the floor's shader set. Every one of the twenty pairs
// the scene loads, under the same names, doing the least a shader can: the
// vertex stage transforms and hands on texture coordinate 0, the fragment
// stage returns one texture look-up of the body's first sampler. The bloom
// pair keeps its six passes and still reads what each pass is given.
#pragma once

#include <string>

// Writes NAME.vert and NAME.frag for every pair into folder (which exists).
bool writePassThroughShaders(const std::string& folder);
