// EngineLoop: the one engine's frame loop, for the tools and tests that
// drive the engine the way the program does: installed as the window's,
// so the window library's display and reshape reach it.
#pragma once

#include "gengine/engine/FrameLoop.h"
#include "marks/SceneMarks.h"

// The loop over Engine::instance(), made and installed at the first call.
FrameLoop& engineLoop();
// That loop's clock, as the engine's step reads it.
int engineLoopNow();
// Engine::init with that loop's window callbacks.
void initEngine();
// The way-finding marks, handed to the engine at the first call, as the
// program does.
SceneMarks& engineMarks();
