// HeadlessContext: an OpenGL context without any display, from Mesa's EGL
// on its surfaceless platform. Everything is drawn into framebuffer
// objects; there is no window to show it in.
#pragma once

#include <string>

namespace Flight
{

class HeadlessContext
{
public:
    HeadlessContext() = default;
    ~HeadlessContext(); // releases the context
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // Makes a desktop OpenGL context current and loads the extensions.
    // False, with the reason, when there is no such platform or the
    // context lacks OpenGL 2.0 with framebuffer objects.
    bool open(std::string& error);
    // A context was made, whether or not it was enough: a display's
    // context from the same driver would lack the same.
    bool contextMade() const { return context != nullptr; }

private:
    void* display = nullptr;
    void* context = nullptr;
};

} // namespace Flight
