// FixtureAssets: a complete but tiny run folder (every texture, shader and
// model the scene names), so engine and scene tests need no generator.
#pragma once

#include "PassThrough.h"

#include <array>
#include <string>
#include <vector>

// A 24-bit bottom-up BMP of one colour (r, g, b), rows padded as BMP wants.
std::string solidBitmap(int width, int height, unsigned char r, unsigned char g, unsigned char b);

// MilkShape 3D version 4 bytes: vertices (x, y, z), triangles as vertex
// index triples (normal +Y, texture coordinates 0), one group with all of
// them, no materials.
std::string milkshapeBytes(const std::vector<std::array<float, 3>>& vertices,
                           const std::vector<std::array<unsigned short, 3>>& triangles);

// Writes textures/, shaders/ and models/ into dir: 4 x 4 solid textures,
// pass-through programs (bloom shows the scene in pass 6) and a small
// triangle fan for each model.
void writeFixtureRunDir(const std::string& dir);
