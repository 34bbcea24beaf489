// GE::MilkshapeModel: placeholder until the loader lands.
#include "MilkshapeModel.h"

namespace GE
{
MilkshapeModel::~MilkshapeModel() = default;
bool MilkshapeModel::load(const char*) { return false; }
bool MilkshapeModel::parse(const unsigned char*, std::size_t) { return false; }
} // namespace GE
