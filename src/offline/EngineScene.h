// EngineScene: the engine as a flight's scene. Each picture is one view of
// the engine's at scale 1, the bloom included and no overlay, drawn into an
// off-screen target of the video's size whatever the screen's, and read
// back. A picture depends only on its sample: the bodies are placed at its
// time and the light through its own view.
#pragma once

#include "gengine/render/PictureTarget.h"
#include "offline/FlightScene.h"

#include <GL/glew.h>

#include <functional>
#include <string>

class Engine;

namespace Flight
{

class EngineScene : public FlightScene
{
public:
    // Draws over the finished picture, bound as the framebuffer: the names
    // of the interface above this layer.
    using OverPicture = std::function<void(const FlightSample& sample)>;

    // The engine's scene is built (Engine::initScene) with render targets
    // of width x height in the current context. With marks, overPicture
    // draws the names of the frames that show them.
    EngineScene(Engine& engine, int width, int height, bool marks = false,
                OverPicture overPicture = nullptr);
    ~EngineScene() override = default;
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    // False, with the reason, when the driver cannot make the target.
    bool ready(std::string& error) const;

    int bodyCount() const override;
    Point bodyPosition(int body, const SceneInstant& at) override;
    // Where the engine's body stands at a moment of the scene, placed
    // there (with the whole sky of its date, if it has one); every scene
    // of the offline render and the window's playback ask this way.
    static Point placedPosition(Engine& engine, int body, const SceneInstant& at);
    void showSky(double days) override;
    void draw(const FlightSample& sample, unsigned char* rgb) override;

private:
    Engine& engine;
    int width;
    int height;
    bool marksDrawn;
    OverPicture names;
    PictureTarget picture;
};

} // namespace Flight
