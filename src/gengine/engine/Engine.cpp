// Engine: initialisation, the frame step and the scene's render.
#include "gengine/engine/Engine.h"

#include "Helper/Config.h"
#include "gengine/engine/CameraDirector.h"
#include "gengine/engine/FrameObserver.h"
#include "gengine/objects/OrbitingBody.h"
#include "gengine/objects/BodySphere.h"
#include "gengine/objects/Ship.h"
#include "gengine/objects/Sun.h"
#include "gengine/objects/SceneTable.h"
#include "gengine/render/Shader.h"
#include "gengine/render/Texture.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
bool isShip(std::size_t index)
{
    return index < GE::SceneTable::bodies().size() &&
           GE::SceneTable::body(static_cast<int>(index)).kind == GE::BodyKind::Ship;
}

// The sky's placement for the kinds the sky places.
void placeInSky(GE::Object* object, const BodyPlacement& placement)
{
    if (auto* body = dynamic_cast<GE::OrbitingBody*>(object))
        body->placeInSky(placement);
    else if (auto* sun = dynamic_cast<GE::Sun*>(object))
        sun->placeInSky(placement);
}

// The view's look-at matrix multiplied onto the current one.
void lookAt(const View& view)
{
    double up[3];
    view.drawnUp(up);
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.centre[0], view.centre[1],
              view.centre[2], up[0], up[1], up[2]);
}
} // namespace

Engine& Engine::instance()
{
    static Engine engine;
    return engine;
}

namespace
{
// How far the live window's sky may lag its clock before it is worked out
// again: at real time the Moon moves 0.5 arcseconds a second.
const double liveSlackSeconds = 1.0;

// The scene's bodies as the sky's placer takes them.
std::vector<ScenePlacer::Row> placerRows()
{
    std::vector<ScenePlacer::Row> rows;
    for (const GE::SceneBody& body : GE::SceneTable::bodies())
        rows.push_back({body.name, body.orbitDistance, body.moonDistance, body.parent});
    return rows;
}
} // namespace

Engine::Engine() : cameraControl(camera, keyState), placer(placerRows()), input(cameraControl) {}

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
    status.renderScale = scaleControl.scale();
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
    // A playback runs the bodies at its course's rate, not the clock's.
    if (director != nullptr && director->steering())
    {
        director->sceneRate(status.paused, status.rateSteps, status.rateFrames);
        status.timeRate = TimeControl::rateText(status.rateSteps, status.rateFrames);
    }
    status.sceneSteps = sceneTime.sceneSteps();
    if (const SkyClock* sky = sceneTime.skyClock())
    {
        status.skyDate = sky->time().statusText();
        status.skyDays = sky->time().terrestrialDays();
        status.skyRate = sky->rate();
        // A playback in the sky of a date runs it at its course's rate.
        double days = 0.0;
        if (director != nullptr && director->steering() && director->steeredSky(days, status.skyRate))
            status.timeRate = SkyClock::rateText(status.skyRate);
    }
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
    return status;
}

void Engine::frameShown(int nowMs)
{
    scaleControl.frameShown(nowMs);
}

void Engine::resetInput()
{
    cameraControl.reset();
    input.reset();
    sceneTime = TimeControl();
    // The bodies back on their counters.
    if (skyPlaced)
        for (GE::Object* object : objects)
            placeInSky(object, BodyPlacement());
    skyPlaced = false;
    placements.clear();
    orbitLoops.clear();
    orbitsDay = -1e9;
    // As before the first frame: no view loaded yet.
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(identity, identity + 16, liveModelview);
}

void Engine::init(const WindowCallbacks& frameCallbacks)
{
    readScreenSize();
    glutWarpPointer(static_cast<int>(screenWidth / 2.0), static_cast<int>(screenHeight / 2.0));

    // No menu on the right button: an empty one is a zero-size window, which
    // X refuses with an error that ends the process, and one with entries
    // takes the keyboard while open (Escape does nothing, a release is lost
    // and its key stays held).
    // Nothing reacts to the right button.

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glutSetCursor(GLUT_CURSOR_NONE);
    setFixedState();

    glutDisplayFunc(frameCallbacks.display);
    glutReshapeFunc(frameCallbacks.reshape);
    glutIdleFunc(frameCallbacks.display);
    glutMotionFunc(onMouseMotion);
    glutPassiveMotionFunc(onMouseMotion);
    glutMouseWheelFunc(onMouseWheel);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutSpecialFunc(onSpecialDown);
    glutSpecialUpFunc(onSpecialUp);
    glutPositionFunc(onWindowPosition);
    input.windowPlaced();
    input.askForRepeatsAsPresses();

    prepareScene();
}

void Engine::initScene()
{
    readScreenSize();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    setFixedState();
    prepareScene();
}

void Engine::readScreenSize()
{
    // A value that does not convert leaves its side at 0, not at whatever
    // an earlier size left there.
    screenWidth = 0;
    screenHeight = 0;
    Config::instance().getValue("res_x", screenWidth);
    Config::instance().getValue("res_y", screenHeight);
}

void Engine::setFixedState()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void Engine::prepareScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Whatever made the context has said whether it is enough; what it
    // lacks beyond that is done without.
    features = DriverFeatures::ofCurrentContext();
    bloom.setColourFormat(features.colourFormat);
    bloom.setHaloFormat(features.haloFormat);
    if (additions != nullptr)
        additions->useFeatures(features);

    // The scale the first targets are made at: the bloom builds only the
    // programs it needs there.
    scaleControl.windowSized(screenWidth, screenHeight);
    bloom.setScale(scaleControl.scale());
    const char* const program = GE::SceneTable::bloomProgram;
    bloom.loadProgram(GE::SceneTable::shaderPath(program, ".vert").c_str(),
                      GE::SceneTable::shaderPath(program, ".frag").c_str());
    const auto files = [](const char* stem) {
        return ShaderFiles{GE::SceneTable::shaderPath(stem, ".vert"),
                           GE::SceneTable::shaderPath(stem, ".frag")};
    };
    bloom.loadScaledPrograms({files(GE::SceneTable::reduceProgram), files(GE::SceneTable::blurProgram),
                              files(GE::SceneTable::combineProgram),
                              files(GE::SceneTable::upscaleProgram)});
    createRenderTargets(screenWidth, screenHeight);
    buildScene();
}

void Engine::update(FrameClock clock)
{
    const CameraState& start = cameraControl.state();
    const float before[3] = {start.eyeX, start.eyeY, start.eyeZ};
    // The view matrix the previous frame loaded steers the movement keys.
    if (cameraControl.applyHeldKeys(liveModelview))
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
        double days = 0.0;
        double rate = 1.0;
        // A course of the default scene flown in the sky the keys asked
        // for: this frame's sky first, so that a view beside a body is
        // worked out where the body stands in it.
        if (director->steering() && sceneTime.inSky() && !director->steeredSky(days, rate))
        {
            sceneTime.runSky(clock());
            placeSky(sceneTime.skyClock()->time());
        }
        double placed = 0.0;
        if (director->steer(clock(), cameraControl.state(), placed))
        {
            placeScene(placed);
            // The course's own sky, the one its views were worked out in;
            // the sky's clock goes on from there at its own rate once the
            // camera is the user's again.
            if (director->steeredSky(days, rate))
            {
                const Sky::SkyTime at = Sky::SkyTime::fromTerrestrialDays(days);
                sceneTime.followSky(at, clock());
                placeSky(at);
            }
            // Where the bodies stand is where the clock goes on from once
            // the camera is the user's again.
            sceneTime.continueFrom(placed);
            return;
        }
    }

    // Several steps run as that many frames would, each closed by its wrap.
    // The camera is placed once, before the followed body's last step of
    // the frame: at x1 that is its one step, and at a faster rate the
    // camera stays as close beside the body as at x1 instead of trailing
    // it by the frame's whole motion. A frame without steps places it too.
    // In the sky of a date the bodies are placed after their steps, and
    // the camera beside them after that.
    const bool inSky = sceneTime.inSky();
    if (inSky)
        sceneTime.runSky(clock());
    const int steps = sceneTime.stepsThisFrame();
    const int placingRound = steps > 1 ? steps - 1 : 0;
    const CameraState& follow = cameraControl.state();
    for (int round = 0; round == 0 || round < steps; ++round)
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            if (!inSky && round == placingRound && follow.following &&
                static_cast<int>(i) == follow.targetIndex)
                followTarget(static_cast<int>(i));
            if (round > 0)
                if (GE::SceneObject* body = GE::SceneObject::of(objects[i]))
                    body->wrapCount();
            if (round < steps)
                objects[i]->update();
        }
    if (inSky)
    {
        placeSky(sceneTime.skyClock()->time(), liveSlackSeconds);
        if (follow.following && follow.targetIndex >= 0 &&
            follow.targetIndex < static_cast<int>(objects.size()))
            followTarget(follow.targetIndex);
    }
    // The keys' step is held to the bodies where this frame draws them.
    std::vector<GE::Surface> surfaces;
    for (const GE::BodySphere& sphere : GE::BodySphere::of(objects))
        surfaces.push_back({{sphere.centre[0], sphere.centre[1], sphere.centre[2]}, sphere.radius});
    // Clear of the near plane and of the ship in front of the eye, with a
    // tenth to spare for a body that moves on after the step is cut.
    const CameraState& eye = cameraControl.state();
    const float nearReach = GE::SurfaceStop::nearPlaneClearance(
        eye.fieldOfView, static_cast<float>(liveView().aspectRatio()), eye.nearPlane);
    cameraControl.keepOutOf(before, surfaces, 1.1f * std::max(nearReach, GE::Ship::reach()));
    // A jump's flight shows the way to the follow view just placed; only
    // then is the clock read.
    if (cameraControl.flying())
        cameraControl.steerFlight(clock());
}

void Engine::followTarget(int index)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    objects[static_cast<std::size_t>(index)]->getPosition(x, y, z);

    // The counters keep every body in the plane, where the follow view
    // stands at its own height; the sky's bodies are above and below it.
    cameraControl.placeNextTo(GE::SceneTable::followView(index), x, sceneTime.inSky() ? y : 0.0f, z);
}

View Engine::liveView() const
{
    const CameraState& state = cameraControl.state();
    View view;
    view.eye[0] = state.eyeX;
    view.eye[1] = state.eyeY;
    view.eye[2] = state.eyeZ;
    view.centre[0] = state.centerX;
    view.centre[1] = state.centerY;
    view.centre[2] = state.centerZ;
    view.fieldOfView = state.fieldOfView;
    view.nearPlane = state.nearPlane;
    view.farPlane = state.farPlane;
    view.target = {0, screenWidth, screenHeight};
    view.renderScale = scaleControl.scale();
    view.farPoints = additions != nullptr && additions->intoScene();
    view.orbitLines = additions != nullptr && additions->overPicture();
    return view;
}

void Engine::renderScene(const View& view)
{
    prepareTargets(view);
    GLfloat previous[16];
    std::copy(liveModelview, liveModelview + 16, previous);
    drawScene(view, previous, liveModelview);
}

void Engine::drawView(const View& view)
{
    // The view's own matrix places the light, so the picture depends on
    // nothing but the view and the scene's time.
    GLfloat own[16];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    lookAt(view);
    glGetFloatv(GL_MODELVIEW_MATRIX, own);
    glPopMatrix();

    // The target may be of any size: the viewport follows it.
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, view.target.width, view.target.height);
    prepareTargets(view);
    drawScene(view, own, nullptr);
    postProcess(view);
    drawOverPicture(view);
    glPopAttrib();
}

void Engine::drawScene(const View& view, const GLfloat lightView[16], GLfloat* loadedView)
{
    // Programs are built at start and a few when first needed; what the
    // compiler keeps for building goes before the driver makes the
    // pipelines this picture draws with.
    Shader::releaseCompilerAfterBuilds();
    drawn = view;
    drawnVolume = ViewVolume(view);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (view.jitter[0] != 0.0 || view.jitter[1] != 0.0)
        glTranslated(2.0 * view.jitter[0] / std::max(1, view.target.width),
                     2.0 * view.jitter[1] / std::max(1, view.target.height), 0.0);
    gluPerspective(view.fieldOfView, view.aspectRatio(), view.nearPlane, view.farPlane);

    // The light is the origin, where the Sun stands, seen through lightView.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(lightView);
    const GLfloat lightPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);

    glLoadIdentity();
    lookAt(view);
    if (loadedView != nullptr)
        glGetFloatv(GL_MODELVIEW_MATRIX, loadedView);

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
    // After the clear, which the scissor would hold to the part too.
    const bool inPart = view.drawn.width > 0 && !scaled;
    if (inPart)
    {
        glPushAttrib(GL_SCISSOR_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.drawn.x, view.drawn.y, view.drawn.width, view.drawn.height);
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (view.ship || !isShip(i))
            objects[i]->draw();
    if (view.farPoints && additions != nullptr)
        additions->drawIntoScene(objects, view);
    if (inPart)
        glPopAttrib();
    if (scaled)
        glPopAttrib();
}

void Engine::drawOverPicture(const View& view)
{
    if (!view.orbitLines || additions == nullptr)
        return;
    if (skyPlaced)
    {
        // Worked out for the day, so a frame's lines follow from its own
        // instant; the motion from a quarter of an hour on.
        const double day = std::floor(placedAt.terrestrialDays());
        if (day != orbitsDay)
        {
            const double step = 0.01;
            placer.orbits(skyCache.at(Sky::SkyTime::fromTerrestrialDays(day)),
                          skyCache.at(Sky::SkyTime::fromTerrestrialDays(day + step)), step,
                          OrbitLoop::planetPoints, OrbitLoop::moonPoints, orbitLoops);
            orbitsDay = day;
        }
    }
    additions->useOrbits(skyPlaced ? &orbitLoops : nullptr);
    // The scene target may be smaller than the picture (the render scale).
    additions->drawOverPicture(objects, view, bloom.getSceneFramebuffer(),
                               bloom.getSizes().sceneWidth, bloom.getSizes().sceneHeight);
}

void Engine::createRenderTargets(int width, int height)
{
    bloom.setScale(scaleControl.scale());
    bloom.createRenderTargets(width, height);
}

void Engine::prepareTargets(const View& view)
{
    if (bloom.madeFor(view.target.width, view.target.height, view.renderScale))
        return;
    bloom.setScale(view.renderScale);
    bloom.createRenderTargets(view.target.width, view.target.height);
}

void Engine::postProcess(const View& view)
{
    if (view.drawn.width > 0)
    {
        const int part[4] = {view.drawn.x, view.drawn.y, view.drawn.width, view.drawn.height};
        bloom.runInPart(view.target.width, view.target.height, view.target.framebuffer, part);
    }
    else
        bloom.run(view.target.width, view.target.height, view.target.framebuffer);
}

void Engine::placeScene(double steps)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        placeObject(i, steps);
}

void Engine::placeObject(std::size_t index, double steps)
{
    if (GE::SceneObject* body = GE::SceneObject::of(objects[index]))
        body->setSceneTime(steps);
}

void Engine::placeSky(const Sky::SkyTime& at, double slackSeconds)
{
    const double apart = std::fabs(at.terrestrialDays() - placedAt.terrestrialDays()) * 86400.0;
    if (!skyPlaced || (at != placedAt && apart > slackSeconds))
    {
        placer.place(skyCache.follow(at), placements);
        placedAt = at;
        skyPlaced = true;
    }
    for (std::size_t i = 0; i < objects.size() && i < placements.size(); ++i)
        placeInSky(objects[i], placements[i]);
}

unsigned int Engine::createTexture(std::string path, bool mipmaps)
{
    return ::createTexture(path, mipmaps);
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
