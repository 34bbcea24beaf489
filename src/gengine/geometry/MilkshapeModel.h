// GE::MilkshapeModel: a GE::Model filled from a MilkShape 3D file.
#pragma once

#include "gengine/geometry/Model.h"

#include <cstddef>

namespace GE
{

class MilkshapeModel : public Model
{
public:
    MilkshapeModel() = default;
    ~MilkshapeModel() override;

    // Reads the parts of the file that parse() takes and parses them; false
    // (model left empty) when the file cannot be opened or is not an
    // accepted MilkShape 3D file.
    bool load(const char* path) override;

    // The largest model file read: every count at its 16-bit limit and
    // every group holding 65535 triangle indices. Whatever a file carries
    // past the materials (joints, animation) is never read.
    static const std::size_t maxFileBytes;

    // Parses a whole file held in memory, without creating any texture.
    // false, with the model left empty, on anything it cannot accept.
    bool parse(const unsigned char* bytes, std::size_t size);
};

} // namespace GE
