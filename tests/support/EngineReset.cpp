// EngineReset: settings, input and the view matrix put back.
#include "EngineReset.h"

#include "GlContext.h"
#include "Helper/Config.h"
#include "gengine/engine/Engine.h"

#include <GL/glew.h>

// Puts the single engine back to its 800 x 600 start; the context is ensured first because the
// matrix calls need one, and the fixture runs this before and after each test.
void resetEngine()
{
    ensureGlContext();
    setDefaults();
    Config::instance().update("res_x", "800");
    Config::instance().update("res_y", "600");
    Engine::instance().setScreenSize(800, 600);
    resetInput();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EngineFixture::SetUp()
{
    resetEngine();
}

void EngineFixture::TearDown()
{
    Engine::instance().objects.clear();
    resetEngine();
}
