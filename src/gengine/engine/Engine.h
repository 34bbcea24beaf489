// Engine: the one object that owns the scene.
//
// Engine::init sets the fixed GL state, installs the window callbacks,
// prepares the bloom and builds the body catalogue. The list order of
// `objects` is the update order, the draw order and the numbering the
// follow camera uses. The engine owns the camera, the bodies' clock and the
// input; the frame loop drives it through FrameSteps without the engine
// knowing the loop, and what sits on top of it (the on-screen interface)
// is handed to it as a FrameObserver.
//
// Everything is drawn from a View it is handed: the live frame hands it the
// live camera's view into the window (liveView), and anything else (the
// offline render, a 360° frame's faces, a second eye) hands it views of its
// own through drawView, as many as it likes in one frame.
#pragma once

#include "gengine/render/Bloom.h"
#include "gengine/render/DriverFeatures.h"
#include "gengine/engine/Camera.h"
#include "gengine/engine/FrameSteps.h"
#include "gengine/engine/Input.h"
#include "gengine/engine/SceneAdditions.h"
#include "gengine/objects/Object.h"
#include "gengine/objects/SceneObject.h"
#include "placement/BodyPlacement.h"
#include "placement/ScenePlacer.h"
#include "sky/SkyCache.h"
#include "sky/SkyTime.h"
#include "view/View.h"
#include "view/ViewVolume.h"
#include "scale/ScaleControl.h"
#include "gengine/engine/TimeControl.h"

#include <GL/glew.h>

#include <string>
#include <vector>

class CameraDirector;
class FrameObserver;

// The frame loop's window callbacks, which Engine::init installs.
struct WindowCallbacks
{
    void (*display)();
    void (*reshape)(int width, int height);
};

class Engine : public FrameSteps
{
public:
    static Engine& instance();

    // The size, the pointer, the fixed GL state, the callbacks, then the
    // bloom, its targets and the scene, in that order. The display, idle and
    // reshape callbacks are the frame loop's, handed in.
    void init(const WindowCallbacks& frameCallbacks);
    // The same without the window's part (pointer, cursor, callbacks).
    void initScene();
    void update(FrameClock clock) override;
    void followTarget(int index);

    // The live camera's view into the window, at the render scale, with
    // the way-finding marks that are on.
    View liveView() const override;
    // The live frame's three steps from the view it is handed. The light is
    // placed through the view the previous live frame loaded, where the
    // Sun stood at the origin.
    void renderScene(const View& view) override;
    void postProcess(const View& view) override;
    // The orbit lines over the finished picture, when the view asks.
    void drawOverPicture(const View& view) override;
    // The same three from the live view, for tools and tests that make a
    // frame step by step.
    void renderScene() { renderScene(liveView()); }
    void postProcess() { postProcess(liveView()); }
    void drawOverPicture() { drawOverPicture(liveView()); }

    // One picture of the scene as it stands, from any view into its
    // target: the scene, the bloom and the marks the view asks for, the
    // light placed through this view. The live camera is left as it is.
    void drawView(const View& view);

    void createRenderTargets(int width, int height);
    void frameShown(int nowMs) override;
    // Every object where steps steps of scene time put it (a fraction goes
    // part of the way to the next), instead of stepping.
    void placeScene(double steps);
    // Object `index` alone where steps steps of scene time put it.
    void placeObject(std::size_t index, double steps);
    // Every body where the sky at that moment puts it (the counters stay
    // as they are). The same moment again costs nothing, and so does one
    // within `slackSeconds` of the sky last worked out (the live window's
    // real time, where a second moves nothing a pixel).
    void placeSky(const Sky::SkyTime& at, double slackSeconds = 0.0);
    // Each object's placement the last placeSky made, in list order.
    const std::vector<BodyPlacement>& skyPlacements() const { return placements; }
    unsigned int createTexture(std::string path, bool mipmaps);

    GLuint getSceneFramebuffer() const { return bloom.getSceneFramebuffer(); }
    GLuint getSceneTexture() const { return bloom.getSceneTexture(); }
    GLuint getBloomFramebufferA() const { return bloom.getBloomFramebufferA(); }
    GLuint getBloomTextureA() const { return bloom.getBloomTextureA(); }
    GLuint getBloomFramebufferB() const { return bloom.getBloomFramebufferB(); }
    GLuint getBloomTextureB() const { return bloom.getBloomTextureB(); }
    const Bloom& getBloom() const { return bloom; }
    // What the driver offers beyond OpenGL 2.0 and framebuffer objects, as
    // initScene found it.
    const DriverFeatures& getFeatures() const { return features; }

    Camera& getCamera() { return cameraControl; }
    const Camera& getCamera() const { return cameraControl; }
    TimeControl& getTime() { return sceneTime; }
    const TimeControl& getTime() const { return sceneTime; }
    ScaleControl& getScale() { return scaleControl; }
    const ScaleControl& getScale() const { return scaleControl; }
    Input& getInput() { return input; }
    // What is drawn with the scene beyond its bodies; none by default.
    // They are told the driver's features now and whenever the scene is
    // built anew.
    void setAdditions(SceneAdditions* newAdditions)
    {
        additions = newAdditions;
        if (additions != nullptr)
            additions->useFeatures(features);
    }


    // The window's size in pixels: the configured size until the first
    // reshape, then the window's.
    int getScreenWidth() const { return screenWidth; }
    int getScreenHeight() const { return screenHeight; }
    void setScreenSize(int width, int height);

    // The frame loop's other steps.
    void releaseKeysUp() override;
    void resize(int width, int height) override;
    FrameStatus status() const override;
    // What hears the keys the camera does not fly with and sees each
    // finished picture; none by default.
    void setObserver(FrameObserver* newObserver) { observer = newObserver; }
    FrameObserver* getObserver() const override { return observer; }
    // What flies the camera instead of the user's keys while it steers; a
    // flying key hands the camera back. None by default.
    void setDirector(CameraDirector* newDirector) { director = newDirector; }

    // The camera and the bodies' clock back to the start, nothing held and
    // no view loaded.
    void resetInput();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::vector<GE::Object*> objects;

private:
    Engine();
    ~Engine() = default; // releases the bloom program; the objects live on

    // The configured size, each side 0 unless its value converts.
    void readScreenSize();
    // Shading, culling, depth test and the perspective hint.
    void setFixedState();
    // A cleared frame, the bloom with targets of the configured size, the
    // scene.
    void prepareScene();
    void buildScene();
    // The render targets made for the view's size and scale, unless they
    // are already.
    void prepareTargets(const View& view);
    // The scene into the scene target: the light through lightView (a
    // modelview matrix, OpenGL's column order), then the view's own, which
    // is kept in loadedView unless that is null.
    void drawScene(const View& view, const GLfloat lightView[16], GLfloat* loadedView);

    Bloom bloom;
    DriverFeatures features;
    ScaleControl scaleControl;
    int screenWidth = 0;
    int screenHeight = 0;
    Camera cameraControl;
    TimeControl sceneTime;
    ScenePlacer placer;
    // The skies placeSky and the orbit lines are made from.
    Sky::SkyCache skyCache;
    std::vector<BodyPlacement> placements;
    bool skyPlaced = false;
    Sky::SkyTime placedAt;
    // The true orbit lines of the sky's day placedAt falls in.
    std::vector<OrbitLoop> orbitLoops;
    double orbitsDay = -1e9;
    Input input;
    SceneAdditions* additions = nullptr;
    FrameObserver* observer = nullptr;
    CameraDirector* director = nullptr;
    // What the scene's objects draw from: the view being drawn, set before
    // they draw (the background stands round its eye).
    View drawn;
    // The part of space it can show, for the objects to leave out the
    // drawing of bodies wholly outside it.
    ViewVolume drawnVolume;
    // The modelview the last live frame loaded; the next frame's light and
    // movement keys go through it. The identity before the first frame.
    GLfloat liveModelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The window library's input callbacks, on the one engine.
void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
void onMouseMotion(int x, int y);
void onMouseWheel(int wheel, int direction, int x, int y);
void onWindowPosition(int x, int y);

// The camera and the bodies' clock of the one engine back to the start.
void resetInput();
