// velmora_snapshot: builds the real scene from the run folder it is started
// in, runs N frames exactly as the frame loop does (optionally following a
// body as the 'n' key does), and writes the last picture as a BMP file.
//
//   velmora_snapshot [--frames N] [--follow INDEX] [--size WIDTHxHEIGHT] [--out FILE]
//                    [--overlay] [--orbits] [--font FILE] [--render-scale S] [--offset VALUE]
//   velmora_snapshot --path FILE [--size WIDTHxHEIGHT] [--out PREFIX]
//
// Defaults: 3 frames, the free start camera, 800x600, "snapshot.bmp", no
// overlay, render scale 1 (below 1 the scene is drawn smaller, as with the
// program's --render-scale). --overlay draws the status line and the help
// over the picture, with the font file given (a file that cannot be read
// gives the bitmap font). --offset starts every body's animation value
// there, as a run of VALUE / 0.001 frames would leave it, to show the look
// after hours. --orbits draws the orbit lines. With no usable DISPLAY it starts a private Xvfb for the run.
//
// A path file lists camera waypoints, one a line ('#' starts a comment):
//   LABEL BODY EYE_X EYE_Y EYE_Z CENTRE_X CENTRE_Y CENTRE_Z [marks]
// Eye and centre are offsets from the body's position (BODY is an index in
// the scene; the Sun's, 1, is the origin); "marks" shows the orbit lines,
// the names and the far points there, as o and p do, without the status
// line. After the first frames, the
// free camera is put at each waypoint in turn and two frames are drawn
// there (the light is placed through the previous frame's view), and the
// picture goes to PREFIX-NN-LABEL.bmp.
#include "EngineLoop.h"
#include "gengine/render/Bitmap.h"
#include "Helper/Config.h"
#include "gengine/engine/Engine.h"
#include "scale/RenderScale.h"
#include "gengine/objects/Planet.h"
#include "gengine/objects/Rings.h"
#include "gengine/objects/Sun.h"
#include "screen/Controls.h"
#include "platform/WindowStart.h"
#include "Xvfb.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <ace/Init_ACE.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Options
{
    int frames = 3;
    int follow = -1;
    int width = 800;
    int height = 600;
    std::string out = "snapshot.bmp";
    std::string path;
    bool overlay = false;
    bool orbits = false;
    float scale = 1.0f;
    float offset = 0.0f;
    std::vector<std::string> fonts = TextRenderer::defaultFontFiles();
};

struct Waypoint
{
    std::string label;
    int body = 1;
    float eye[3] = {};
    float centre[3] = {};
    bool marks = false;
};

void usage()
{
    std::fprintf(stderr,
                 "usage: velmora_snapshot [--frames N] [--follow INDEX] [--size WIDTHxHEIGHT] [--out FILE]\n"
                 "                        [--overlay] [--orbits] [--font FILE] [--render-scale S] [--offset VALUE]\n"
                 "       velmora_snapshot --path FILE [--size WIDTHxHEIGHT] [--out PREFIX]\n");
}

bool parseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > 100000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--overlay")
        {
            options.overlay = true;
            continue;
        }
        if (arg == "--orbits")
        {
            options.orbits = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--frames")
        {
            if (!parseInt(value, options.frames) || options.frames < 1)
                return false;
        }
        else if (arg == "--follow")
        {
            if (!parseInt(value, options.follow))
                return false;
        }
        else if (arg == "--size")
        {
            const char* x = std::strchr(value, 'x');
            if (x == nullptr)
                return false;
            const std::string w(value, x);
            if (!parseInt(w.c_str(), options.width) || !parseInt(x + 1, options.height) ||
                options.width < 2 || options.height < 2)
                return false;
        }
        else if (arg == "--out")
        {
            options.out = value;
        }
        else if (arg == "--path")
        {
            options.path = value;
        }
        else if (arg == "--font")
        {
            options.fonts = {value};
        }
        else if (arg == "--render-scale")
        {
            bool automatic = false;
            if (!RenderScale::parse(value, options.scale, automatic) || automatic)
                return false;
        }
        else if (arg == "--offset")
        {
            char* end = nullptr;
            options.offset = std::strtof(value, &end);
            if (end == value || *end != '\0' || !(options.offset >= 0.0f && options.offset <= 1e6f))
                return false;
        }
        else
        {
            return false;
        }
    }
    return true;
}

bool readPath(const std::string& file, std::vector<Waypoint>& waypoints)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
    {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        Waypoint w;
        if (!(fields >> w.label))
            continue;
        if (!(fields >> w.body >> w.eye[0] >> w.eye[1] >> w.eye[2] >> w.centre[0] >> w.centre[1] >> w.centre[2]))
            return false;
        std::string extra;
        if (fields >> extra)
        {
            if (extra != "marks")
                return false;
            w.marks = true;
        }
        waypoints.push_back(w);
    }
    return !waypoints.empty();
}

// Every way out once the window exists: the window library lets go of the
// display before our own server, if any, goes with main's locals.
int leave(int code)
{
    glutExit();
    ACE::fini();
    return code;
}

bool displayUsable()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return false;
    Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

// The back buffer as a bottom-up 24-bit BMP: OpenGL reads rows bottom-up
// too, padded to 4 bytes like the file's rows.
bool writeBackBuffer(const std::string& path, int width, int height)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());

    const BitmapInfo info = bitmapInfo24(width, height);
    return saveBitmap(path.c_str(), &info, pixels.data()) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        usage();
        return 2;
    }

    std::vector<Waypoint> waypoints;
    if (!options.path.empty() && !readPath(options.path, waypoints))
    {
        std::fprintf(stderr, "velmora_snapshot: cannot read the waypoints in %s\n", options.path.c_str());
        return 2;
    }

    std::unique_ptr<Xvfb> server;
    if (!displayUsable())
    {
        server = std::make_unique<Xvfb>(options.width + 64, options.height + 64);
        if (server->display().empty())
        {
            std::fprintf(stderr, "velmora_snapshot: no display and Xvfb could not be started\n");
            return 1;
        }
        server->exportDisplay();
    }

    ACE::init();
    setDefaults();
    Config::instance().update("res_x", toString(options.width));
    Config::instance().update("res_y", toString(options.height));

    int glutArgc = 1;
    char name[] = "velmora_snapshot";
    char* glutArgv[] = {name, nullptr};
    WindowStart window;
    window.width = options.width;
    window.height = options.height;
    window.x = 0;
    window.y = 0;
    if (!window.open(glutArgc, glutArgv))
    {
        std::fprintf(stderr, "velmora_snapshot: OpenGL 2.0 is not available\n");
        return leave(1);
    }

    Engine& engine = Engine::instance();
    engine.getScale().setFixed(options.scale);
    initEngine();
    reshape(options.width, options.height);
    if (options.follow >= 0)
    {
        if (options.follow >= static_cast<int>(engine.objects.size()))
        {
            std::fprintf(stderr, "velmora_snapshot: no body %d in the scene\n", options.follow);
            return leave(2);
        }
        engine.getCamera().follow(options.follow);
    }

    // Only the kinds that animate have the value; the others ignore time.
    for (GE::Object* object : engine.objects)
    {
        if (auto* planet = dynamic_cast<GE::Planet*>(object))
            planet->setOffset(options.offset);
        else if (auto* rings = dynamic_cast<GE::Rings*>(object))
            rings->setOffset(options.offset);
        else if (auto* sun = dynamic_cast<GE::Sun*>(object))
            sun->setOffset(options.offset);
    }

    if (options.orbits)
        engineMarks().toggleOrbits();
    // The overlay draws over the last frame only, with the help shown.
    Controls controls(engine.getTime(), engine.getScale(), engineMarks(), options.fonts);
    controls.overlay().toggleHelp();
    const auto frame = [&engine]() { engineLoop().frame(FrameLoop::Present::Keep); };
    for (int i = 0; i < options.frames; ++i)
    {
        if (options.overlay && i + 1 == options.frames && waypoints.empty())
            engine.setObserver(&controls);
        frame();
    }
    // The marks as o and p show them, the names with no status line; the
    // clock runs six seconds a frame, so by a waypoint's second frame the
    // names have faded in and the start-up hint out.
    Controls marked(engine.getTime(), engine.getScale(), engineMarks(), options.fonts);
    marked.keyDown('\t');
    bool marksShown = false;
    int shot = 0;
    for (const Waypoint& w : waypoints)
    {
        if (w.marks != marksShown)
        {
            marked.keyDown('o');
            marked.keyDown('p');
            marksShown = w.marks;
            engine.setObserver(marksShown ? &marked : nullptr);
        }
        if (w.body < 0 || w.body >= static_cast<int>(engine.objects.size()))
        {
            std::fprintf(stderr, "velmora_snapshot: no body %d in the scene\n", w.body);
            return leave(2);
        }
        for (int i = 0; i < 2; ++i)
        {
            float at[3] = {0.0f, 0.0f, 0.0f};
            engine.objects[static_cast<std::size_t>(w.body)]->getPosition(at[0], at[1], at[2]);
            engine.getCamera().stopFollowing();
            CameraState& view = engine.getCamera().state();
            view.eyeX = at[0] + w.eye[0];
            view.eyeY = at[1] + w.eye[1];
            view.eyeZ = at[2] + w.eye[2];
            view.centerX = at[0] + w.centre[0];
            view.centerY = at[1] + w.centre[1];
            view.centerZ = at[2] + w.centre[2];
            if (marksShown)
                engineLoop().currentTime += 6000;
            frame();
        }
        glFinish();
        char number[16];
        std::snprintf(number, sizeof number, "-%02d-", ++shot);
        const std::string file = options.out + number + w.label + ".bmp";
        if (!writeBackBuffer(file, options.width, options.height))
        {
            std::fprintf(stderr, "velmora_snapshot: cannot write %s\n", file.c_str());
            return leave(1);
        }
    }
    if (!waypoints.empty())
        return leave(0);
    engine.setObserver(nullptr);
    glFinish();
    if (!writeBackBuffer(options.out, options.width, options.height))
    {
        std::fprintf(stderr, "velmora_snapshot: cannot write %s\n", options.out.c_str());
        return leave(1);
    }
    return leave(0);
}
