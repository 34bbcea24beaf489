// Engine: initialisation, the frame step, the frame loop, the render
// targets and bloom.
#include "Engine.h"

#include "FreshMemory.h"

#include "Config.h"
#include "Controls.h"
#include "Input.h"
#include "SceneTable.h"
#include "Texture.h"
#include "TimeControl.h"
#include "WindowSize.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>

namespace
{
int glutElapsedTime()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

// The least gap, in ms, between the end of one frame and the next.
const int frameGap = 16;

void drawFullScreenQuad()
{
    // Counter-clockwise, so back-face culling keeps it.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

void createRenderTarget(int width, int height, GLuint& framebuffer, GLuint& depthBuffer,
                        GLuint& texture)
{
    // A framebuffer with a zero-sized attachment is incomplete and every
    // clear or draw into it is an error; a window 0 high (or a bloom target
    // of a 1-pixel window) gets one texel instead. The pass viewports keep
    // the true size, so nothing is drawn into it.
    width = std::max(width, 1);
    height = std::max(height, 1);

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F_ARB, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffersEXT(1, &depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthBuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);

    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture,
                              0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 depthBuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void deleteRenderTarget(GLuint& framebuffer, GLuint& depthBuffer, GLuint& texture)
{
    // Name 0 is silently ignored by all three, so the first call is safe.
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteRenderbuffersEXT(1, &depthBuffer);
    glDeleteTextures(1, &texture);
    framebuffer = depthBuffer = texture = 0;
}
} // namespace

Engine& Engine::instance()
{
    static Engine engine;
    return engine;
}

int Engine::now() const
{
    return clock != nullptr ? clock() : glutElapsedTime();
}

void Engine::init()
{
    screenWidth = 0;
    screenHeight = 0;
    Config::instance().getValue("res_x", screenWidth);
    Config::instance().getValue("res_y", screenHeight);

    glutWarpPointer(static_cast<int>(screenWidth / 2.0), static_cast<int>(screenHeight / 2.0));

    // No menu on the right button: an empty one is a zero-size window, which
    // X refuses with an error that ends the process, and one with entries
    // takes the keyboard while open (Escape does nothing, a release is lost
    // and its key stays held).
    // Nothing reacts to the right button.

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glutSetCursor(GLUT_CURSOR_NONE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutIdleFunc(display);
    glutMotionFunc(onMouseMotion);
    glutPassiveMotionFunc(onMouseMotion);
    glutMouseWheelFunc(onMouseWheel);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutSpecialFunc(onSpecialDown);
    glutSpecialUpFunc(onSpecialUp);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const char* const bloom = GE::SceneTable::bloomProgram;
    bloomShader.load(GE::SceneTable::shaderPath(bloom, ".vert").c_str(),
                     GE::SceneTable::shaderPath(bloom, ".frag").c_str());
    createRenderTargets(screenWidth, screenHeight);
    buildScene();
}

void Engine::update()
{
    applyHeldKeys();

    // Several steps run as that many frames would, each closed by its wrap;
    // the camera is placed in the first round only, before the followed
    // body's first step, and also in a frame without steps.
    const int steps = sceneTime.stepsThisFrame();
    for (int round = 0; round == 0 || round < steps; ++round)
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            if (round == 0 && camera.following && static_cast<int>(i) == camera.targetIndex)
                followTarget(static_cast<int>(i));
            if (round > 0)
                objects[i]->wrapCount();
            if (round < steps)
                objects[i]->update();
        }
}

void Engine::followTarget(int index)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    objects[static_cast<std::size_t>(index)]->getPosition(x, y, z);

    const GE::FollowView& view = GE::SceneTable::followView(index);
    // On the negative side the eye moves towards the plane x = 0.
    const float distance = x < 0.0f ? -view.distance : view.distance;
    camera.eyeX = x - distance;
    camera.eyeY = view.eyeHeight;
    camera.eyeZ = z + view.eyeZOffset;
    camera.centerX = x;
    camera.centerY = 0.0f;
    camera.centerZ = z;
}

void Engine::renderScene()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A window can be 0 pixels high while it is being resized.
    const int aspectHeight = screenHeight > 0 ? screenHeight : 1;
    gluPerspective(camera.fieldOfView,
                   static_cast<double>(screenWidth) / static_cast<double>(aspectHeight),
                   camera.nearPlane, camera.farPlane);

    // Issued before the modelview reset: the light is placed through the
    // view the previous frame loaded, where the Sun stands at the origin.
    const GLfloat lightPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(camera.eyeX, camera.eyeY, camera.eyeZ, camera.centerX, camera.centerY,
              camera.centerZ, 0.0, 1.0, 0.0);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sceneFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->draw();
}

void Engine::createRenderTargets(int width, int height)
{
    // The targets of the previous size are released here: every reshape
    // would otherwise leak three textures, renderbuffers and framebuffers.
    deleteRenderTargets();

    // A window beyond the driver's limit still gets targets it can make.
    const int largestSide = largestTargetSide();
    width = std::min(width, largestSide);
    height = std::min(height, largestSide);

    // Eight bytes a pixel of colour and four of depth, and half as much
    // again for the two half-size targets.
    FreshMemory::prepare(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 18);

    glActiveTexture(GL_TEXTURE0);
    createRenderTarget(width, height, sceneFramebuffer, sceneDepthBuffer, sceneTexture);
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    createRenderTarget(halfWidth, halfHeight, bloomFramebufferA, bloomDepthBufferA,
                       bloomTextureA);
    createRenderTarget(halfWidth, halfHeight, bloomFramebufferB, bloomDepthBufferB,
                       bloomTextureB);
}

void Engine::deleteRenderTargets()
{
    deleteRenderTarget(sceneFramebuffer, sceneDepthBuffer, sceneTexture);
    deleteRenderTarget(bloomFramebufferA, bloomDepthBufferA, bloomTextureA);
    deleteRenderTarget(bloomFramebufferB, bloomDepthBufferB, bloomTextureB);
}

void Engine::postProcess()
{
    struct Pass
    {
        GLuint framebuffer;
        GLenum unit;
        GLuint texture;
    };
    // Pass 1 reduces the scene into A; 2 to 5 go back and forth between the
    // half-size targets, never reading the one they write; 6 combines.
    const Pass passes[6] = {
        {bloomFramebufferA, GL_TEXTURE0, sceneTexture},
        {bloomFramebufferB, GL_TEXTURE1, bloomTextureA},
        {bloomFramebufferA, GL_TEXTURE1, bloomTextureB},
        {bloomFramebufferB, GL_TEXTURE1, bloomTextureA},
        {bloomFramebufferA, GL_TEXTURE1, bloomTextureB},
        {0, GL_TEXTURE1, bloomTextureA},
    };

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, screenWidth / 2, screenHeight / 2);

    const GLuint program = bloomShader.getProgram();
    for (int pass = 1; pass <= 6; ++pass)
    {
        const Pass& step = passes[pass - 1];
        if (pass < 6)
        {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, step.framebuffer);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        else
        {
            // The window: cleared, then drawn at full size.
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glPopAttrib();
        }
        glActiveTexture(step.unit);
        glBindTexture(GL_TEXTURE_2D, step.texture);
        if (pass == 1)
            bloomShader.bind();
        glUniform1i(glGetUniformLocation(program, "pass"), pass);
        glUniform1i(glGetUniformLocation(program, "texOriginal"), 0);
        glUniform1i(glGetUniformLocation(program, "texPost"), 1);
        drawFullScreenQuad();
    }

    bloomShader.unbind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

unsigned int Engine::createTexture(std::string path, bool mipmaps)
{
    return ::createTexture(path, mipmaps);
}

void display()
{
    Engine& engine = Engine::instance();
    engine.currentTime = engine.now();
    if (engine.currentTime - engine.lastFrameTime < frameGap)
        return;

    releaseKeysUp();
    engine.update();
    engine.renderScene();
    engine.postProcess();
    controls.afterBloom(engine.screenWidth, engine.screenHeight, engine.currentTime);
    glFlush();
    glutSwapBuffers();
    // Taken after the swap: the gap runs from the end of one frame.
    engine.lastFrameTime = engine.now();
}

void reshape(int width, int height)
{
    Engine& engine = Engine::instance();
    glViewport(0, 0, width, height);
    Config::instance().update("res_x", toString(width));
    Config::instance().update("res_y", toString(height));
    engine.screenWidth = width;
    engine.screenHeight = height;
    engine.createRenderTargets(engine.screenWidth, engine.screenHeight);
    glutPostRedisplay();
}
