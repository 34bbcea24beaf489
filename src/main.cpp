// Velmora: start-up. Log, configuration, window or game mode, the OpenGL
// 2.0 check, the engine, then the window library's event loop.
#include "Helper/Config.h"
#include "Helper/Log.h"
#include "app/CommandLine.h"
#include "app/FlightRenderMode.h"
#include "app/JoinMode.h"
#include "app/RunFolder.h"
#include "gengine/engine/Engine.h"
#include "gengine/engine/FrameLoop.h"
#include "marks/SceneMarks.h"
#include "offline/EngineScene.h"
#include "gengine/render/DriverFeatures.h"
#include "gengine/render/Shader.h"
#include "path/CourseFile.h"
#include "platform/FreshMemory.h"
#include "platform/WindowSize.h"
#include "platform/WindowStart.h"
#include "screen/Controls.h"
#include "screen/Playback.h"
#include "sky/Ephemeris.h"
#include "sky/WhereTable.h"

#include <GL/freeglut.h>

#include <ace/Init_ACE.h>
#include <ace/OS_main.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Keeps a reduced window size in the configuration store, where the engine
// and mouse look read it, and says so in the log.
void noteReducedWindow(WindowSize asked, WindowSize made, const char* limit)
{
    Log::write("NORMAL",
               "Window size " + toString(asked.width) + "x" + toString(asked.height) +
                   " reduced to " + toString(made.width) + "x" + toString(made.height) +
                   ", the largest the " + limit + " allows",
               __LINE__, __FILE__);
    Config::instance().update("res_x", toString(made.width));
    Config::instance().update("res_y", toString(made.height));
}

void noteWindowedFullScreen(WindowSize asked, WindowSize made)
{
    Log::write("NORMAL",
               "Full screen at " + toString(asked.width) + "x" + toString(asked.height) +
                   " cannot be set on this display; a full-screen window of " +
                   toString(made.width) + "x" + toString(made.height) + " instead",
               __LINE__, __FILE__);
    Config::instance().update("res_x", toString(made.width));
    Config::instance().update("res_y", toString(made.height));
}

// A window side below 1, or no number at all, takes that key's default,
// as freeglut would otherwise make a 300 x 300 window of both sides.
void sizeOrDefault(const char* key, int fallback)
{
    int value = 0;
    Config::instance().getValue(key, value);
    if (value >= 1)
        return;
    Log::write("NORMAL",
               std::string(key) + "=" + Config::instance().get(key) + " is not a window size; " +
                   toString(fallback) + " used",
               __LINE__, __FILE__);
    Config::instance().update(key, toString(fallback));
}

// The context's version line, as the driver gives it.
std::string glVersion()
{
    const GLubyte* version = glGetString(GL_VERSION);
    return version != nullptr ? reinterpret_cast<const char*>(version) : "(no version)";
}

// Brackets main with ACE's process-wide services, so the log's facility is
// usable from the first statement until main returns.
class AceServices
{
public:
    AceServices() { ACE::init(); }
    ~AceServices() { ACE::fini(); }
};

// The command line's size and mode win over config.txt's.
void applyOptions(const CommandLine& options)
{
    if (options.hasSize())
    {
        Config::instance().update("res_x", toString(options.width()));
        Config::instance().update("res_y", toString(options.height()));
    }
    if (options.fullscreen())
        Config::instance().update("winmode", "Full");
}

// A library's exception (memory exhausted, a filesystem call without an
// error code) inside the window library's callbacks cannot unwind through
// it: it ends here, with one line, as it would at the end of main.
[[noreturn]] void endOnException()
{
    std::string what = "unknown exception";
    try
    {
        if (std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    }
    catch (const std::exception& error)
    {
        what = error.what();
    }
    catch (...)
    {
    }
    std::fprintf(stderr, "velmora: internal error: %s\n", what.c_str());
    std::_Exit(1);
}

int run(int argc, char* argv[])
{
    CommandLine options(argc, argv);
    switch (options.action())
    {
    case CommandLine::Action::ShowHelp:
        std::fputs(CommandLine::help().c_str(), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::fputs(CommandLine::version().c_str(), stdout);
        return 0;
    case CommandLine::Action::ShowSky:
        std::fputs(Sky::WhereTable::text(Sky::Ephemeris::at(options.skyTime())).c_str(), stdout);
        return 0;
    case CommandLine::Action::BadUsage:
        std::fprintf(stderr, "velmora: %s; %s\n", options.problem().c_str(),
                     CommandLine::usage().c_str());
        return 2;
    case CommandLine::Action::Render:
        return FlightRenderMode(options).run();
    case CommandLine::Action::Join:
        return JoinMode(options.outputPath(), options.joinParts(), options.audioPath()).run();
    case CommandLine::Action::Run:
        break;
    }
    // Read where the program was started, before it moves into its run
    // folder; a faulty file ends it before any window.
    CameraPaths::CourseFile played;
    if (!options.playPath().empty())
    {
        char* here = getcwd(nullptr, 0);
        const std::string start = here != nullptr ? here : ".";
        std::free(here);
        std::string error;
        const std::string file = FlightRenderMode::fromStartFolder(options.playPath(), start);
        if (!played.read(file, error))
        {
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
            return 1;
        }
        const std::string cut = played.cutShortWarning(file, "played");
        if (!cut.empty())
            std::fprintf(stderr, "velmora: %s\n", cut.c_str());
    }
    // Before the log: log.txt belongs in the folder the program runs in.
    RunFolder folder(RunFolder::ofThisProcess(options.dataFolder()));
    if (!folder.enter())
    {
        std::fprintf(stderr, "velmora: %s\n", folder.problem().c_str());
        return 1;
    }

    // Running in data that is not ours, nothing is written there and the
    // settings stay the defaults; screenshots go to a folder of their own.
    const std::string screenshots = folder.isShared() ? RunFolder::makeTemporaryFolder() : folder.path();
    Log::instance(!folder.isShared());
    Log::write("NORMAL", "Application Start", __LINE__, __FILE__);
    if (folder.isShared())
        Log::write("NORMAL", "No folder of its own (" + folder.problem() + "): running in " + folder.path() +
                                 " with the default settings, screenshots in " +
                                 (screenshots.empty() ? "no folder" : screenshots),
                   __LINE__, __FILE__);
    setDefaults();
    Log::write("NORMAL", "Default Config set", __LINE__, __FILE__);
    if (!folder.isShared())
        Config::instance().load("config.txt");
    applyOptions(options);
    sizeOrDefault("res_x", 800);
    sizeOrDefault("res_y", 600);

    int width = 0;
    Config::instance().getValue("res_x", width);
    int height = 0;
    Config::instance().getValue("res_y", height);
    const std::string windowMode = Config::instance().get("winmode");

    // Only the window library's own options are left for it.
    std::vector<char*>& glutArgv = options.windowLibraryArguments();
    int glutArgc = static_cast<int>(glutArgv.size());
    glutArgv.push_back(nullptr);
    FreshMemory::begin();
    FreshMemory::prepare(FreshMemory::windowBytes);
    WindowStart window;
    window.width = width;
    window.height = height;
    window.fullScreen = windowMode == "Full";
    window.fitToScreen = true;
    window.reduced = noteReducedWindow;
    window.windowedFullScreen = noteWindowedFullScreen;
    const bool opened = window.open(glutArgc, glutArgv.data());
    const DriverFeatures features = opened ? DriverFeatures::ofCurrentContext() : DriverFeatures();
    const std::string missing = opened ? features.missing() : WindowStart::lacking();
    if (opened && missing.empty())
    {
        Log::write("NORMAL", "Ready for OpenGL 2.0", __LINE__, __FILE__);
        for (const std::string& gap : features.gaps())
            Log::write("NORMAL", gap, __LINE__, __FILE__);
    }
    else
    {
        Log::write("NORMAL", "OpenGL 2.0 not supported", __LINE__, __FILE__);
        // The line above is all there is to say when there is no context or
        // no OpenGL 2.0; a driver that has both is told what it lacks.
        if (missing != "OpenGL 2.0")
            Log::write("NORMAL", "Missing: " + missing + ", on OpenGL " + glVersion(), __LINE__, __FILE__);
        std::exit(1);
    }

    // The on-screen interface sits on the engine and lives as long as the
    // event loop.
    Engine& engine = Engine::instance();
    if (options.automaticScale())
        engine.getScale().setAutomatic(options.targetFps());
    else
        engine.getScale().setFixed(options.renderScale());
    // The way-finding marks are drawn by the engine and switched by the
    // interface.
    SceneMarks marks;
    engine.setAdditions(&marks);
    Controls controls(engine.getTime(), engine.getScale(), marks);
    controls.setScreenshotFolder(screenshots);
    engine.setObserver(&controls);
    std::unique_ptr<Playback> playback;
    if (!options.playPath().empty())
    {
        // The command line's date wins over the file's.
        if (options.hasDate())
            played.startSkyAt(options.skyTime().terrestrialDays());
        // A view beside a body goes where the body stands at the sample's
        // own instant, its sky placed first, not where the frame before
        // left it.
        playback = std::make_unique<Playback>(
            played.course(), [&engine](int body, const Flight::SceneInstant& at) {
                return Flight::EngineScene::placedPosition(engine, body, at);
            });
        engine.setDirector(playback.get());
        controls.setPlayback(playback.get());
    }
    // The window's frames, on a loop that knows the engine by its steps.
    FrameLoop frames(engine);
    frames.install();
    engine.init({display, reshape});
    if (options.hasDate())
        engine.getTime().showSky(options.skyTime());
    if (playback != nullptr)
    {
        const std::string fault = played.course().check(static_cast<int>(engine.objects.size()));
        if (!fault.empty())
        {
            std::fprintf(stderr, "velmora: %s\n", fault.c_str());
            return 1;
        }
    }
    // The font with everything else, before the first frame.
    controls.overlay().prepareText(engine.getScreenHeight());
    // Every program of the start is built: the compiler's tables go before
    // start-up's heap is trimmed, so their pages go back with it.
    Shader::releaseCompilerAfterBuilds();
    FreshMemory::end(FreshMemory::firstFrameBytes);
    Log::write("NORMAL", "Init Complete, entering main loop", __LINE__, __FILE__);
    // Closing the window returns from the loop instead of ending the process.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutMainLoop();
    return 0;
}
} // namespace

int ACE_TMAIN(int argc, ACE_TCHAR* argv[])
{
    AceServices services;
    std::set_terminate(endOnException);
    try
    {
        return run(argc, argv);
    }
    catch (...)
    {
        endOnException();
    }
}
