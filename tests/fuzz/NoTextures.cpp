// Stands in for the engine in the MilkShape fuzz target: parsing creates no
// texture, so reaching either of these is a fault worth a crash report.
#include "Engine.h"

#include <cstdlib>

Engine& Engine::instance()
{
    std::abort();
}

unsigned int Engine::createTexture(std::string, bool)
{
    std::abort();
}
