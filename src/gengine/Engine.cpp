// Engine: initialisation, the frame step and the scene's render.
#include "gengine/Engine.h"

#include "Helper/Config.h"
#include "gengine/CameraDirector.h"
#include "gengine/FrameObserver.h"
#include "gengine/SceneTable.h"
#include "gengine/Texture.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdlib>

Engine& Engine::instance()
{
    static Engine engine;
    return engine;
}

Engine::Engine() : cameraControl(camera, keyState), frameLoop(*this), input(cameraControl) {}

void Engine::setScreenSize(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}

void Engine::releaseKeysUp()
{
    input.releaseKeysUp();
}

void Engine::resize(int width, int height)
{
    setScreenSize(width, height);
    scaleControl.windowSized(width, height);
    createRenderTargets(width, height);
    input.windowPlaced();
}

FrameStatus Engine::status() const
{
    const CameraState& view = cameraControl.state();
    FrameStatus status;
    status.width = screenWidth;
    status.height = screenHeight;
    status.body = view.following ? GE::SceneTable::bodyName(view.targetIndex) : "free camera";
    status.flyingSpeed = view.moveSpeed;
    status.paused = sceneTime.isPaused();
    status.timeRate = sceneTime.rateText();
    status.renderScale = bloom.getScale();
    status.automaticScale = scaleControl.automatic();
    status.eye[0] = view.eyeX;
    status.eye[1] = view.eyeY;
    status.eye[2] = view.eyeZ;
    status.centre[0] = view.centerX;
    status.centre[1] = view.centerY;
    status.centre[2] = view.centerZ;
    status.following = view.following;
    status.targetIndex = view.targetIndex;
    status.rateSteps = sceneTime.rateSteps();
    status.rateFrames = sceneTime.rateFrames();
    status.sceneSteps = sceneTime.sceneSteps();
    if (view.following && view.targetIndex >= 0 &&
        view.targetIndex < static_cast<int>(objects.size()))
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        objects[static_cast<std::size_t>(view.targetIndex)]->getPosition(x, y, z);
        const double dx = static_cast<double>(x) - view.eyeX;
        const double dy = static_cast<double>(y) - view.eyeY;
        const double dz = static_cast<double>(z) - view.eyeZ;
        status.followedDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    status.names = marks.namesShown();
    if (status.names)
        status.bodies = GE::BodySight::of(objects, frustum());
    return status;
}

void Engine::frameShown(int nowMs)
{
    scaleControl.frameShown(nowMs);
}

void Engine::resetInput()
{
    cameraControl.reset();
    sceneTime = TimeControl();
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

    glutSetCursor(GLUT_CURSOR_NONE);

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
    glutPositionFunc(onWindowPosition);
    input.windowPlaced();

    initScene();
}

void Engine::initScene()
{
    Config::instance().getValue("res_x", screenWidth);
    Config::instance().getValue("res_y", screenHeight);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const char* const program = GE::SceneTable::bloomProgram;
    bloom.loadProgram(GE::SceneTable::shaderPath(program, ".vert").c_str(),
                      GE::SceneTable::shaderPath(program, ".frag").c_str());
    const auto files = [](const char* stem) {
        return ShaderFiles{GE::SceneTable::shaderPath(stem, ".vert"),
                           GE::SceneTable::shaderPath(stem, ".frag")};
    };
    bloom.loadScaledPrograms(files(GE::SceneTable::blurProgram),
                             files(GE::SceneTable::upscaleProgram));
    scaleControl.windowSized(screenWidth, screenHeight);
    createRenderTargets(screenWidth, screenHeight);
    buildScene();
}

void Engine::update()
{
    // The view matrix the previous frame loaded steers the movement keys.
    GLfloat view[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    if (cameraControl.applyHeldKeys(view))
    {
        if (observer != nullptr)
            observer->ending();
        glutLeaveGameMode();
        std::exit(0);
    }

    if (director != nullptr)
    {
        if (cameraControl.flyingKeyHeld())
            director->handBack();
        double placed = 0.0;
        if (director->steer(frameLoop.now(), cameraControl.state(), placed))
        {
            placeScene(placed);
            // Where the bodies stand is where the clock goes on from once
            // the camera is the user's again.
            sceneTime.continueFrom(placed);
            return;
        }
    }

    // Several steps run as that many frames would, each closed by its wrap;
    // the camera is placed in the first round only, before the followed
    // body's first step, and also in a frame without steps.
    const int steps = sceneTime.stepsThisFrame();
    const CameraState& follow = cameraControl.state();
    for (int round = 0; round == 0 || round < steps; ++round)
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            if (round == 0 && follow.following && static_cast<int>(i) == follow.targetIndex)
                followTarget(static_cast<int>(i));
            if (round > 0)
                objects[i]->wrapCount();
            if (round < steps)
                objects[i]->update();
        }
    // A jump's flight shows the way to the follow view just placed; only
    // then is the clock read.
    if (cameraControl.flying())
        cameraControl.steerFlight(frameLoop.now());
}

void Engine::followTarget(int index)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    objects[static_cast<std::size_t>(index)]->getPosition(x, y, z);

    cameraControl.placeNextTo(GE::SceneTable::followView(index), x, z);
}

void Engine::renderScene()
{
    applyRenderScale();
    const CameraState& view = cameraControl.state();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A window can be 0 pixels high while it is being resized.
    const int aspectHeight = screenHeight > 0 ? screenHeight : 1;
    gluPerspective(view.fieldOfView,
                   static_cast<double>(screenWidth) / static_cast<double>(aspectHeight),
                   view.nearPlane, view.farPlane);

    // Issued before the modelview reset: the light is placed through the
    // view the previous frame loaded, where the Sun stands at the origin.
    const GLfloat lightPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(view.eyeX, view.eyeY, view.eyeZ, view.centerX, view.centerY,
              view.centerZ, 0.0, 1.0, 0.0);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, bloom.getSceneFramebuffer());
    // A scene target smaller than the window is drawn whole; the bloom's
    // last pass brings it up to the window.
    const bool scaled = bloom.scaled();
    if (scaled)
    {
        glPushAttrib(GL_VIEWPORT_BIT);
        glViewport(0, 0, bloom.getSizes().sceneWidth, bloom.getSizes().sceneHeight);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->draw();
    if (marks.pointsShown())
        marks.drawPoints(objects, frustum());
    if (scaled)
        glPopAttrib();
}

GE::ViewFrustum Engine::frustum() const
{
    const CameraState& view = cameraControl.state();
    return {{{view.eyeX, view.eyeY, view.eyeZ}, {view.centerX, view.centerY, view.centerZ}},
            view.fieldOfView,
            view.nearPlane,
            view.farPlane,
            screenWidth,
            screenHeight};
}

void Engine::drawOverPicture()
{
    if (!marks.orbitsShown())
        return;
    // The scene target may be smaller than the window (the render scale).
    marks.drawOrbitLines(objects, frustum(), bloom.getSceneFramebuffer(),
                         bloom.getSizes().sceneWidth, bloom.getSizes().sceneHeight);
}

void Engine::createRenderTargets(int width, int height)
{
    bloom.setScale(scaleControl.scale());
    bloom.createRenderTargets(width, height);
}

void Engine::applyRenderScale()
{
    if (scaleControl.scale() == bloom.getScale())
        return;
    bloom.setScale(scaleControl.scale());
    bloom.createRenderTargets(screenWidth, screenHeight);
}

void Engine::postProcess()
{
    bloom.run(screenWidth, screenHeight);
}

void Engine::postProcessInto(unsigned int framebuffer)
{
    bloom.run(screenWidth, screenHeight, framebuffer);
}

void Engine::placeScene(double steps)
{
    for (GE::Object* object : objects)
        object->setSceneTime(steps);
}

unsigned int Engine::createTexture(std::string path, bool mipmaps)
{
    return ::createTexture(path, mipmaps);
}

void display()
{
    Engine::instance().getFrameLoop().display();
}

void reshape(int width, int height)
{
    Engine::instance().getFrameLoop().reshape(width, height);
}

void onKeyDown(unsigned char key, int, int)
{
    Engine& engine = Engine::instance();
    engine.getInput().keyDown(key, engine.getObserver());
}

void onKeyUp(unsigned char key, int, int)
{
    Engine& engine = Engine::instance();
    engine.getInput().keyUp(key, engine.getObserver());
}

void onSpecialDown(int key, int, int)
{
    Engine& engine = Engine::instance();
    engine.getInput().specialDown(key, engine.getObserver());
}

void onSpecialUp(int key, int, int)
{
    Engine& engine = Engine::instance();
    engine.getInput().specialUp(key, engine.getObserver());
}

void onMouseMotion(int x, int y)
{
    Engine& engine = Engine::instance();
    engine.getInput().mouseMotion(x, y, engine.getScreenWidth(), engine.getScreenHeight());
}

void onMouseWheel(int, int, int, int)
{
    glutPostRedisplay();
}

void onWindowPosition(int, int)
{
    Engine::instance().getInput().windowPlaced();
}

void resetInput()
{
    Engine::instance().resetInput();
}
