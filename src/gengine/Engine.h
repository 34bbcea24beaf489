// Engine: the one object that owns the scene, the frame loop and the
// bloom post-process.
//
// Engine::init sets the fixed GL state, installs the window callbacks,
// prepares the render targets and builds the body catalogue. The list
// order of `objects` is the update order, the draw order and the numbering
// the follow camera uses.
#pragma once

#include "Object.h"
#include "Shader.h"

#include <GL/glew.h>

#include <string>
#include <vector>

class Engine
{
public:
    using Clock = int (*)();

    static Engine& instance();

    void init();
    void update();
    void followTarget(int index);
    void renderScene();
    void createRenderTargets(int width, int height);
    void postProcess();
    unsigned int createTexture(std::string path, bool mipmaps);

    GLuint getSceneFramebuffer() const { return sceneFramebuffer; }
    GLuint getSceneTexture() const { return sceneTexture; }
    GLuint getBloomFramebufferA() const { return bloomFramebufferA; }
    GLuint getBloomTextureA() const { return bloomTextureA; }
    GLuint getBloomFramebufferB() const { return bloomFramebufferB; }
    GLuint getBloomTextureB() const { return bloomTextureB; }
    GLuint getSceneDepthBuffer() const { return sceneDepthBuffer; }
    GLuint getBloomDepthBufferA() const { return bloomDepthBufferA; }
    GLuint getBloomDepthBufferB() const { return bloomDepthBufferB; }
    const Shader& getBloomShader() const { return bloomShader; }

    // Production reads glutGet(GLUT_ELAPSED_TIME); tests drive the frame
    // pacing with a clock of their own.
    void setClock(Clock newClock) { clock = newClock; }
    int now() const;

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::vector<GE::Object*> objects;

private:
    Engine() = default;
    ~Engine() = default; // releases bloomShader; the objects live on

    void buildScene();
    void deleteRenderTargets();

    Shader bloomShader;
    GLuint sceneFramebuffer = 0;
    GLuint sceneDepthBuffer = 0;
    GLuint sceneTexture = 0;
    GLuint bloomFramebufferA = 0;
    GLuint bloomDepthBufferA = 0;
    GLuint bloomTextureA = 0;
    GLuint bloomFramebufferB = 0;
    GLuint bloomDepthBufferB = 0;
    GLuint bloomTextureB = 0;

public:
    // Frame-loop values: milliseconds and window pixels.
    int currentTime = 0;
    int lastFrameTime = 0;
    int screenWidth = 0;
    int screenHeight = 0;

private:
    Clock clock = nullptr;
};

// Window-library callbacks of the frame loop.
void display();
void reshape(int width, int height);
