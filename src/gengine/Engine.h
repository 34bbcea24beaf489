// Engine: the one object that owns the scene.
//
// Engine::init sets the fixed GL state, installs the window callbacks,
// prepares the bloom and builds the body catalogue. The list order of
// `objects` is the update order, the draw order and the numbering the
// follow camera uses. The engine owns the camera, the bodies' clock, the
// frame loop and the input; what sits on top of it (the on-screen
// interface) is handed to it as a FrameObserver.
#pragma once

#include "gengine/Bloom.h"
#include "gengine/Camera.h"
#include "gengine/FrameLoop.h"
#include "gengine/FrameSteps.h"
#include "gengine/Input.h"
#include "gengine/Object.h"
#include "gengine/ScaleControl.h"
#include "gengine/SceneMarks.h"
#include "gengine/TimeControl.h"

#include <GL/glew.h>

#include <string>
#include <vector>

class CameraDirector;
class FrameObserver;

class Engine : public FrameSteps
{
public:
    static Engine& instance();

    // The window's part (pointer, cursor, callbacks), then initScene.
    void init();
    // Everything that needs no window: GL state, the bloom with render
    // targets of the configured size, the scene.
    void initScene();
    void update() override;
    void followTarget(int index);
    void renderScene() override;
    void createRenderTargets(int width, int height);
    // The render targets remade if the render scale has changed since;
    // renderScene starts with it.
    void applyRenderScale();
    void postProcess() override;
    void frameShown(int nowMs) override;
    void postProcessInto(unsigned int framebuffer) override;
    // Every object where steps steps of scene time put it (a fraction goes
    // part of the way to the next), instead of stepping.
    void placeScene(double steps) override;
    // The orbit lines over the finished picture in the window, when shown.
    void drawOverPicture() override;
    unsigned int createTexture(std::string path, bool mipmaps);

    GLuint getSceneFramebuffer() const { return bloom.getSceneFramebuffer(); }
    GLuint getSceneTexture() const { return bloom.getSceneTexture(); }
    GLuint getBloomFramebufferA() const { return bloom.getBloomFramebufferA(); }
    GLuint getBloomTextureA() const { return bloom.getBloomTextureA(); }
    GLuint getBloomFramebufferB() const { return bloom.getBloomFramebufferB(); }
    GLuint getBloomTextureB() const { return bloom.getBloomTextureB(); }
    const Bloom& getBloom() const { return bloom; }

    Camera& getCamera() { return cameraControl; }
    TimeControl& getTime() { return sceneTime; }
    const TimeControl& getTime() const { return sceneTime; }
    FrameLoop& getFrameLoop() { return frameLoop; }
    ScaleControl& getScale() { return scaleControl; }
    const ScaleControl& getScale() const { return scaleControl; }
    Input& getInput() { return input; }
    SceneMarks& getMarks() { return marks; }
    const SceneMarks& getMarks() const { return marks; }

    // The camera's view of the scene, as the frame draws it.
    GE::ViewFrustum frustum() const;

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

    // The camera and the bodies' clock back to the start, nothing held.
    void resetInput();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::vector<GE::Object*> objects;

private:
    Engine();
    ~Engine() = default; // releases the bloom program; the objects live on

    void buildScene();

    Bloom bloom;
    ScaleControl scaleControl;
    int screenWidth = 0;
    int screenHeight = 0;
    Camera cameraControl;
    TimeControl sceneTime;
    FrameLoop frameLoop;
    Input input;
    SceneMarks marks;
    FrameObserver* observer = nullptr;
    CameraDirector* director = nullptr;
};

// The window library's callbacks, on the one engine: the frame loop's
// display and reshape, and the input handlers.
void display();
void reshape(int width, int height);
void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
void onMouseMotion(int x, int y);
void onMouseWheel(int wheel, int direction, int x, int y);
void onWindowPosition(int x, int y);

// The camera and the bodies' clock of the one engine back to the start.
void resetInput();
