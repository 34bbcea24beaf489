// The body catalogue: the 19 objects of the solar system, built in a
// fixed order (placeholder until the scene kinds land).
#include "Engine.h"

void Engine::buildScene() {}
