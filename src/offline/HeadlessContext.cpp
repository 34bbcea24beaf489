// HeadlessContext: GLEW's loader asks GLX for entry points; under the
// vendor-neutral dispatch those serve the current EGL context as well, and
// only GLEW's own GLX part fails (there is no X display), which is why
// glewInit's result is not the verdict here.
#include "offline/HeadlessContext.h"

#include "platform/WindowStart.h"

#include <GL/glew.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace Flight
{

HeadlessContext::~HeadlessContext()
{
    if (display == nullptr)
        return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != nullptr)
        eglDestroyContext(display, context);
    eglTerminate(display);
}

bool HeadlessContext::open(std::string& error)
{
    const auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (platformDisplay == nullptr)
    {
        error = "EGL has no platform displays";
        return false;
    }
    display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
    {
        display = nullptr;
        error = "EGL's surfaceless platform is not available";
        return false;
    }
    // Window surfaces, the default, do not exist on this platform.
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display, wanted, &config, 1, &found) ||
        found < 1)
    {
        error = "EGL offers no desktop OpenGL";
        return false;
    }
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        error = "EGL cannot make an OpenGL context without a surface";
        return false;
    }
    glewInit();
    const std::string lacking = WindowStart::lacking();
    if (!lacking.empty())
    {
        const GLubyte* version = glGetString(GL_VERSION);
        error = "the driver's OpenGL " +
                std::string(version != nullptr ? reinterpret_cast<const char*>(version) : "(no version)") +
                " lacks " + lacking;
        return false;
    }
    return true;
}

} // namespace Flight
