// AppRun: child process handling and X queries for end-to-end tests.
#include "AppRun.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs a program in a forked child whose standard output and error go to files, and watches and
// drives it from the test process. The constructor settles the file paths and the pid; the waiting
// methods poll against a deadline, and running() collects the child's exit status without
// blocking. The id waitForWindow returns is what the window methods take: some run a shell command
// with DISPLAY set, the others open an X connection for that one call. The flag ended marks a
// child already reaped, after which its pid must not be used again.
const char* const normalStartLog = "NORMAL  Application Start\n"
                                   "NORMAL  Default Config set\n"
                                   "NORMAL  Ready for OpenGL 2.0\n"
                                   "NORMAL  Init Complete, entering main loop\n";

AppRun::AppRun(const std::string& dir, const std::string& displayName,
               const std::vector<std::string>& env, const Launch& launch)
    : display(displayName), logPath((launch.logDir.empty() ? dir : launch.logDir) + "/log.txt"),
      outPath((launch.outputDir.empty() ? dir : launch.outputDir) + "/.stdout"),
      errPath((launch.outputDir.empty() ? dir : launch.outputDir) + "/.stderr")
{
    // The array holds pointers into launch's strings, not copies; the child still has them after
    // fork because it gets its own image of the parent's memory. execv needs the null entry at the
    // end.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(launch.binary.c_str()));
    for (const std::string& arg : launch.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0)
    {
        // Redirected before chdir, so a relative path means the same file here as when output()
        // and errors() read it from the parent.
        freopen(outPath.c_str(), "w", stdout);
        freopen(errPath.c_str(), "w", stderr);
        // _exit leaves without running the exit handlers or flushing the stdio buffers copied from
        // the test process. The parent sees 126 for a folder that cannot be entered and 127 for a
        // program that cannot be started.
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        // putenv keeps the pointer itself, which is enough as the strings live until execv. Coming
        // after setenv, an entry that sets DISPLAY wins over the display given.
        for (const std::string& entry : env)
            putenv(const_cast<char*>(entry.c_str()));
        execv(argv[0], argv.data());
        _exit(127);
    }
}

AppRun::~AppRun()
{
    // A reaped pid may belong to another process by now, so it is not signalled. A failed fork
    // leaves -1, which kill would take as every process it may signal.
    if (!ended && pid > 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::string AppRun::waitForWindow(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline && running())
    {
        std::string id = shellOutput("DISPLAY=" + display +
                                     " xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null");
        // The trailing line break has to go first, or the search for the last one below would find
        // it and return an empty id.
        while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
            id.pop_back();
        // With several matches the last line is taken: "41\n42" gives "42". With one match rfind
        // returns npos, and adding 1 wraps it to 0, so the whole text is returned.
        if (!id.empty())
            return id.substr(id.rfind('\n') + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

bool AppRun::waitForMainLoop(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline && running())
    {
        if (readFile(logPath).find("Init Complete, entering main loop") != std::string::npos)
        {
            // The line is written just before the loop starts its first frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

WindowGeometry AppRun::geometry(const std::string& window) const
{
    WindowGeometry g;
    std::istringstream lines(shellOutput("DISPLAY=" + display + " xwininfo -id " + window));
    std::string line;
    while (std::getline(lines, line))
    {
        // Reads the number after the colon: "Width: 800" gives 800, as atoi skips the blank.
        // Fields whose line never appears keep their -1.
        const auto value = [&line]() { return std::atoi(line.substr(line.find(':') + 1).c_str()); };
        if (line.find("Absolute upper-left X:") != std::string::npos)
            g.x = value();
        else if (line.find("Absolute upper-left Y:") != std::string::npos)
            g.y = value();
        else if (line.find("Width:") != std::string::npos)
            g.width = value();
        else if (line.find("Height:") != std::string::npos)
            g.height = value();
    }
    return g;
}

int AppRun::depthBits(const std::string& window) const
{
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return -1;
    int bits = -1;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, static_cast<Window>(std::strtoul(window.c_str(), nullptr, 0)),
                             &attributes) != 0)
    {
        XVisualInfo wanted;
        // The attributes carry a Visual, while glXGetConfig wants an XVisualInfo, so the matching
        // one is looked up by its id.
        wanted.visualid = XVisualIDFromVisual(attributes.visual);
        int found = 0;
        XVisualInfo* info = XGetVisualInfo(x, VisualIDMask, &wanted, &found);
        // glXGetConfig returns 0 on success; any other result puts bits back to -1.
        if (info != nullptr && found > 0 && glXGetConfig(x, info, GLX_DEPTH_SIZE, &bits) != 0)
            bits = -1;
        if (info != nullptr)
            XFree(info);
    }
    XCloseDisplay(x);
    return bits;
}

int AppRun::waitForBrightCentre(const std::string& window, int level, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int brightest = -1;
    while (brightest < level && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const WindowImage picture = grab(window);
        // Nothing could be read this time, so the last brightness seen is kept, or -1 if there was
        // none yet.
        if (picture.rgb.empty())
            continue;
        // Index of the centre pixel's red byte: for 800 x 600 it is (300 * 800 + 400) * 3 =
        // 721200.
        const std::size_t centre =
            (static_cast<std::size_t>(picture.height / 2) * picture.width + picture.width / 2) * 3;
        brightest = std::max({picture.rgb[centre], picture.rgb[centre + 1], picture.rgb[centre + 2]});
    }
    return brightest;
}

void AppRun::press(const std::string& key, int holdMs) const
{
    shellOutput("DISPLAY=" + display + " xdotool keydown " + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    shellOutput("DISPLAY=" + display + " xdotool keyup " + key);
}

void AppRun::xdotool(const std::string& arguments) const
{
    shellOutput("DISPLAY=" + display + " xdotool " + arguments);
}

namespace
{
// A window that went away (its program ended) is an X error; Xlib's own
// handler would end the test process with it.
int ignoreXError(Display*, XErrorEvent*)
{
    // Once the handler returns, the failed Xlib call reports failure to its caller, which grab()
    // checks for.
    return 0;
}
} // namespace

WindowImage AppRun::grab(const std::string& window) const
{
    WindowImage picture;
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return picture;
    // The handler is shared by the whole process, so the previous one is kept to be put back.
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    const Window id = std::strtoul(window.c_str(), nullptr, 10);
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes = {};
    int left = 0;
    int top = 0;
    Window child = 0;
    if (XGetWindowAttributes(x, id, &attributes) != 0 && attributes.map_state == IsViewable &&
        XTranslateCoordinates(x, id, root, 0, 0, &left, &top, &child))
    {
        // Read from the screen, so a window reaching past its edge gives
        // the part that is on it.
        const int right = std::min(left + attributes.width, DisplayWidth(x, DefaultScreen(x)));
        const int bottom = std::min(top + attributes.height, DisplayHeight(x, DefaultScreen(x)));
        // Clamped only after right and bottom are worked out: a window 800 wide at -100 ends at
        // 700 and gives 700 columns, where clamping first would give 800.
        left = std::max(left, 0);
        top = std::max(top, 0);
        // A window wholly off the screen leaves no area, and the picture stays empty.
        XImage* image = right > left && bottom > top
                            ? XGetImage(x, root, left, top, static_cast<unsigned int>(right - left),
                                        static_cast<unsigned int>(bottom - top), AllPlanes, ZPixmap)
                            : nullptr;
        if (image != nullptr)
        {
            picture.width = right - left;
            picture.height = bottom - top;
            picture.rgb.reserve(static_cast<std::size_t>(picture.width * picture.height * 3));
            for (int row = 0; row < picture.height; ++row)
                for (int column = 0; column < picture.width; ++column)
                {
                    const unsigned long pixel = XGetPixel(image, column, row);
                    // The shifts expect eight bits a channel with red highest: 0x336699 gives
                    // 0x33, 0x66, 0x99.
                    picture.rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
                    picture.rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
                    picture.rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
                }
            XDestroyImage(image);
        }
    }
    // Waits until the server has answered everything, so that a late error still meets the
    // ignoring handler.
    XSync(x, False);
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return picture;
}

void AppRun::requestClose(const std::string& window) const
{
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::strtoul(window.c_str(), nullptr, 10);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // This is a request the program answers itself, so it can end through its own shutdown, unlike
    // with a kill.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
}

bool AppRun::running()
{
    if (ended)
        return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running.
    if (waitpid(pid, &status, WNOHANG) == pid)
    {
        ended = true;
        if (WIFEXITED(status))
            exitCode = WEXITSTATUS(status);
        // After a signal exitCode stays -1, which is what wait() then returns; signal() tells
        // which one it was.
        if (WIFSIGNALED(status))
            endSignal = WTERMSIG(status);
        return false;
    }
    return true;
}

int AppRun::wait(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            // The status is dropped, so after a timeout signal() stays 0, which tells it from a
            // crash that also returns -1.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            ended = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitCode;
}

std::string AppRun::output() const
{
    return readFile(outPath);
}

std::string AppRun::errors() const
{
    return readFile(errPath);
}

void linkAssets(const TempDir& dir)
{
    const std::filesystem::path run = std::filesystem::path(VELMORA_BINARY_DIR) / "run";
    for (const char* folder : {"textures", "shaders", "models"})
    {
        // Taking the error code keeps a failed link, such as one that already exists, from
        // throwing; the loop goes on to the next folder.
        std::error_code error;
        std::filesystem::create_directory_symlink(run / folder, std::filesystem::path(dir.path()) / folder,
                                                  error);
    }
}

// One pointer shared by every suite derived from XvfbSuite, so each must release its server before
// the next starts one.
Xvfb* XvfbSuite::server = nullptr;

void XvfbSuite::startServer(int width, int height)
{
    server = new Xvfb(width, height);
    ASSERT_FALSE(server->display().empty());
}

void XvfbSuite::TearDownTestSuite()
{
    delete server;
    // Cleared so that no later suite finds a pointer to the deleted server.
    server = nullptr;
}
