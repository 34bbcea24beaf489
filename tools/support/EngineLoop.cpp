/*
 * Function-local statics hold the loop and the marks; each call to their getters installs the loop
 * or hands over the marks again.
 */
#include "EngineLoop.h"

#include "gengine/engine/Engine.h"

FrameLoop& engineLoop()
{
    static FrameLoop loop(Engine::instance());
    loop.install();
    return loop;
}

int engineLoopNow()
{
    return engineLoop().now();
}

void initEngine()
{
    engineLoop();
    Engine::instance().init({display, reshape});
}

SceneMarks& engineMarks()
{
    static SceneMarks marks;
    Engine::instance().setAdditions(&marks);
    return marks;
}
