// Sky::WhereTable: the sky at an instant as text, one body a line, the
// numbers the scene is placed by.
#pragma once

#include "sky/SkyState.h"

#include <string>

namespace Sky
{

class WhereTable
{
public:
    static std::string text(const SkyState& sky);
};

} // namespace Sky
