// Overlay: what the window says about itself, drawn over the finished
// picture in window pixels: a status line (followed body and its distance,
// flying speed, time rate, frames per second, from the frame's status; a
// red dot and the time while a flight is recorded), the help listing the
// key table's rows, a start-up hint that fades, a short message such as
// where a screenshot went, and the bodies' names when asked for.
//
// Drawing leaves every piece of GL state as the frame had it; with
// everything hidden it issues no GL call at all.
#pragma once

#include "gengine/engine/FrameStatus.h"
#include "marks/BodySight.h"
#include "screen/NameLabels.h"
#include "screen/TextRenderer.h"

#include <functional>
#include <string>
#include <vector>

class Overlay
{
public:
    explicit Overlay(std::vector<std::string> fontFiles = TextRenderer::defaultFontFiles());

    void toggleStatus() { statusShown = !statusShown; }
    // Only the bodies' names from now on, as a video shows them: no status
    // line, no hint, and each name standing whole from the frame it is
    // placed in, so that a frame depends on its own instant alone.
    void showNamesAlone()
    {
        namesAlone = true;
        statusShown = false;
    }
    void toggleHelp() { helpShown = !helpShown; }
    bool showsStatus() const { return statusShown; }
    bool showsHelp() const { return helpShown; }

    // A line shown above the status line for a few seconds from nowMs.
    void showMessage(const std::string& text, int nowMs);
    // The last message given, shown or not any more.
    const std::string& lastMessage() const { return message; }

    // "0:42  ·  " first while recording; a red dot is drawn before it.
    static std::string statusText(const FrameStatus& status);
    // "0:42", "12:05": minutes and seconds recorded.
    static std::string recordedTime(int ms);
    // The hint's opacity at nowMs: 1 for the first seconds, then fading to 0.
    float hintOpacity(int nowMs) const;

    // The font read and its glyphs made for a window windowHeight pixels
    // high, before the first frame; GL state is given back.
    void prepareText(int windowHeight);

    // Draws what is shown over the bound framebuffer, the window of the
    // status's size; the first call starts the hint's clock. betweenLayers,
    // when given, runs once, after the names and before the status line,
    // messages and help (where a screenshot is taken).
    // names, when given, are how the bodies are seen: their names are shown
    // beside them.
    void draw(const FrameStatus& status, const std::vector<GE::BodySight>* names = nullptr,
              const std::function<void()>& betweenLayers = nullptr);
    const TextRenderer& text() const { return renderer; }

private:
    void drawPieces(const FrameStatus& status, float hint, bool messageShown);
    // The bodies' names beside them, decluttered and fading.
    void drawNames(const FrameStatus& status, const std::vector<GE::BodySight>& sights);
    void drawPanel(int x, int y, int width, int height, float alpha) const;
    void drawDot(int x, int baseline, int size, const float colour[3]) const;
    void drawText(int x, int y, const std::string& line, const float colour[3], float alpha,
                  bool shadow) const;
    // White text in a dark halo, for text over the scene itself.
    void drawHaloText(int x, int y, const std::string& line, float alpha) const;

    TextRenderer renderer;
    bool statusShown = true;
    bool namesAlone = false;
    bool helpShown = false;
    int startMs = -1;
    std::string message;
    int messageMs = 0;
    screen::NameLabels names;
};
