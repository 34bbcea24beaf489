// GE::Model: placeholder until the loader lands.
#include "Model.h"

namespace GE
{
Model::~Model() { clear(); }
void Model::clear() {}
void Model::draw() const {}
void Model::loadMaterialTextures() {}
} // namespace GE
