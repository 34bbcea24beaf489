// Overlay: layout of the status line, help, hint and message, and the GL
// state they borrow and give back.
#include "screen/Overlay.h"

#include "scale/RenderScale.h"
#include "gengine/objects/SceneTable.h"
#include "gengine/engine/KeyTable.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const int hintFullMs = 4000;
const int hintFadeMs = 1500;
const int messageShowMs = 6000;

const float white[3] = {0.96f, 0.96f, 0.92f};
const float keyColour[3] = {1.0f, 0.82f, 0.45f};
const float recordingRed[3] = {0.95f, 0.12f, 0.1f};

// Text height for a window: about 1/42 of its height, never tiny.
int textPixels(int windowHeight)
{
    return std::max(13, windowHeight / 42);
}

// Scene units, with a decimal while near.
std::string distanceText(double distance)
{
    char text[32] = {};
    std::snprintf(text, sizeof text, distance < 100.0 ? "%.1f" : "%.0f", distance);
    return text;
}

std::string speedText(float speed)
{
    char text[32] = {};
    std::snprintf(text, sizeof text, "%g", static_cast<double>(speed));
    return text;
}
} // namespace

Overlay::Overlay(std::vector<std::string> fontFiles) : renderer(std::move(fontFiles)) {}

void Overlay::showMessage(const std::string& text, int nowMs)
{
    message = text;
    messageMs = nowMs;
}

std::string Overlay::statusText(const FrameStatus& status)
{
    const std::string recording =
        status.recording ? recordedTime(status.recordedMs) + "  ·  " : "";
    const std::string rate = status.fps < 0 ? "--" : std::to_string(status.fps);
    // While paused, j, k and l still change the rate: say what it will be.
    const bool sky = !status.skyDate.empty();
    const std::string normalRate = sky ? "real time" : "×1";
    std::string time = (sky ? "" : "time ") + status.timeRate;
    if (status.paused)
        time = status.timeRate == normalRate ? "paused" : "paused, " + status.timeRate + " on resume";
    if (sky)
        time = status.skyDate + "  ·  " + time;
    const std::string body =
        status.followedDistance < 0.0
            ? status.body
            : status.body + " " + distanceText(status.followedDistance) + " units away";
    std::string text = recording + body + "  ·  speed " + speedText(status.flyingSpeed) +
                       "  ·  " + time + "  ·  " + rate + " fps";
    if (status.renderScale < 1.0f)
        text += "  ·  scale " + RenderScale::label(status.renderScale);
    return text;
}

std::string Overlay::recordedTime(int ms)
{
    const int seconds = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

float Overlay::hintOpacity(int nowMs) const
{
    if (startMs < 0)
        return 1.0f;
    const int shown = nowMs - startMs;
    if (shown < hintFullMs)
        return 1.0f;
    if (shown >= hintFullMs + hintFadeMs)
        return 0.0f;
    return 1.0f - static_cast<float>(shown - hintFullMs) / static_cast<float>(hintFadeMs);
}

void Overlay::prepareText(int windowHeight)
{
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    renderer.prepare(textPixels(windowHeight));
    glPopClientAttrib();
    glPopAttrib();
}

void Overlay::draw(const FrameStatus& status, const std::vector<GE::BodySight>* sights,
                   const std::function<void()>& betweenLayers)
{
    const int width = status.width;
    const int height = status.height;
    const int nowMs = status.nowMs;
    if (startMs < 0)
        startMs = nowMs;
    const float hint = helpShown || namesAlone ? 0.0f : hintOpacity(nowMs);
    const bool messageShown = !message.empty() && nowMs - messageMs < messageShowMs;
    // Switched off, names are forgotten and fade in afresh next time.
    if (sights == nullptr)
        names.clear();
    const bool nothingShown = !statusShown && !status.recording && !helpShown && hint <= 0.0f &&
                              !messageShown && sights == nullptr;
    // A window with no area shows nothing, and its flat projection would be
    // an OpenGL error.
    if (nothingShown || width <= 0 || height <= 0)
    {
        if (betweenLayers)
            betweenLayers();
        return;
    }

    // Everything borrowed is given back: attributes, client pixel store,
    // both matrices and the program.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
                 GL_TRANSFORM_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    renderer.prepare(textPixels(height));

    renderer.begin();
    if (sights != nullptr)
        drawNames(status, *sights);
    if (betweenLayers)
    {
        renderer.end();
        betweenLayers();
        renderer.begin();
    }
    drawPieces(status, hint, messageShown);
    renderer.end();

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    glUseProgram(static_cast<GLuint>(program));
}

void Overlay::drawPieces(const FrameStatus& status, float hint, bool messageShown)
{
    const int width = status.width;
    const int height = status.height;
    const int line = renderer.lineHeight();
    const int pad = std::max(4, line / 3);
    const int descent = renderer.descent();

    int bottom = 0;
    // A recording shows even with the status line off: a red dot and its
    // time at the line's start.
    if (statusShown || status.recording)
    {
        // With the status line off a recording still shows its dot and time.
        const std::string statusLine =
            statusShown ? statusText(status) : recordedTime(status.recordedMs);
        // The dot is drawn, not a glyph: the font holds Latin-1 only.
        const int dot = status.recording ? renderer.ascent() * 2 / 3 : 0;
        const int dotSpace = status.recording ? dot + renderer.width(" ") : 0;
        drawPanel(0, 0, dotSpace + renderer.width(statusLine) + 2 * pad, line + pad, 0.55f);
        if (status.recording)
            drawDot(pad, pad / 2 + descent, dot, recordingRed);
        drawText(pad + dotSpace, pad / 2 + descent, statusLine, white, 1.0f, false);
        bottom = line + pad;
    }
    if (messageShown)
    {
        drawPanel(0, bottom, renderer.width(message) + 2 * pad, line + pad, 0.55f);
        drawText(pad, bottom + pad / 2 + descent, message, white, 1.0f, false);
    }
    if (hint > 0.0f)
    {
        const std::string text = "h: help";
        const int textWidth = renderer.width(text);
        // Top centre: the ship rides at the bottom, the Sun in the middle.
        const int x = (width - textWidth) / 2;
        const int y = height - height / 10 - renderer.ascent();
        drawPanel(x - pad, y - descent - pad / 2, textWidth + 2 * pad, line + pad, 0.45f * hint);
        drawText(x, y, text, white, hint, true);
    }
    if (helpShown)
    {
        const std::vector<KeyRow>& rows = KeyTable::rows();
        int keysWidth = 0;
        int textWidth = 0;
        for (const KeyRow& row : rows)
        {
            keysWidth = std::max(keysWidth, renderer.width(row.keys));
            textWidth = std::max(textWidth, renderer.width(row.does));
        }
        const std::string title = "Keys";
        const int gap = 2 * line;
        const int panelWidth = keysWidth + gap + textWidth + 4 * pad;
        const int panelHeight = static_cast<int>(rows.size() + 2) * line + 2 * pad;
        if (panelWidth > width || panelHeight > height)
        {
            // Cut by the window's edges the help would tell nothing.
            const std::string tooSmall = "window too small for help";
            const int x = (width - renderer.width(tooSmall)) / 2;
            const int y = (height - line) / 2 + descent;
            drawPanel(x - pad, y - descent - pad / 2, renderer.width(tooSmall) + 2 * pad,
                      line + pad, 0.7f);
            drawText(x, y, tooSmall, white, 1.0f, false);
            return;
        }
        const int left = (width - panelWidth) / 2;
        const int top = (height + panelHeight) / 2;
        drawPanel(left, top - panelHeight, panelWidth, panelHeight, 0.7f);
        int baseline = top - pad - renderer.ascent();
        drawText(left + 2 * pad, baseline, title, keyColour, 1.0f, false);
        baseline -= 2 * line;
        for (const KeyRow& row : rows)
        {
            drawText(left + 2 * pad, baseline, row.keys, keyColour, 1.0f, false);
            drawText(left + 2 * pad + keysWidth + gap, baseline, row.does, white, 1.0f, false);
            baseline -= line;
        }
    }
}

void Overlay::drawDot(int x, int baseline, int size, const float colour[3]) const
{
    // A disc of size pixels standing on the baseline, a row at a time.
    glColor4f(colour[0], colour[1], colour[2], 1.0f);
    const float radius = static_cast<float>(size) / 2.0f;
    for (int row = 0; row < size; ++row)
    {
        const float dy = static_cast<float>(row) + 0.5f - radius;
        const int half = static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
        renderer.rect(x + size / 2 - half, baseline + row, 2 * half, 1);
    }
}

void Overlay::drawNames(const FrameStatus& status, const std::vector<GE::BodySight>& sights)
{
    std::vector<screen::NameCandidate> candidates;
    for (const GE::BodySight& body : sights)
    {
        const GE::SceneBody& row = GE::SceneTable::body(body.index);
        screen::NameCandidate candidate;
        candidate.body = body.index;
        candidate.parent = row.kind == GE::BodyKind::Moon ? row.parent : -1;
        candidate.x = body.seen.x;
        candidate.y = body.seen.y;
        // A near sphere's outline lies outside radius over distance: the
        // lines of sight that graze it touch it nearer than its centre.
        const double grazing = body.distance * body.distance - body.radius * body.radius;
        candidate.discRadius = grazing > 0.0 ? body.discRadius * body.distance / std::sqrt(grazing)
                                             : body.discRadius;
        candidate.angularSize = body.distance > 0.0 ? body.radius / body.distance : 1e9;
        candidate.visible = !body.hidden;
        candidate.textWidth = renderer.width(row.title);
        candidate.textHeight = renderer.ascent() + renderer.descent();
        candidates.push_back(candidate);
    }
    const std::vector<screen::PlacedName> placed =
        screen::NameLabels::declutter(candidates, status.width, status.height);
    if (namesAlone)
        names.standAtOnce(placed);
    else
        names.step(placed, status.nowMs);
    for (const screen::NameLabels::Shown& shown : names.shown())
        drawHaloText(shown.name.rect.left, shown.name.rect.bottom + renderer.descent(),
                     GE::SceneTable::bodyName(shown.name.body), shown.opacity);
}

void Overlay::drawHaloText(int x, int y, const std::string& line, float alpha) const
{
    // A dark ground under the name and a dark rim on every side of its
    // glyphs: an orbit line or a bright limb behind it stops short of the
    // letters.
    const int reach = std::max(1, renderer.lineHeight() / 14);
    const int descent = renderer.descent();
    drawPanel(x - 2 * reach, y - descent - reach, renderer.width(line) + 4 * reach,
              renderer.ascent() + descent + 2 * reach, 0.5f * alpha);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f * alpha);
    for (int dy = -reach; dy <= reach; dy += reach)
        for (int dx = -reach; dx <= reach; dx += reach)
            if (dx != 0 || dy != 0)
                renderer.text(x + dx, y + dy, line);
    glColor4f(white[0], white[1], white[2], alpha);
    renderer.text(x, y, line);
}

void Overlay::drawPanel(int x, int y, int width, int height, float alpha) const
{
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    renderer.rect(x, y, width, height);
}

void Overlay::drawText(int x, int y, const std::string& line, const float colour[3], float alpha,
                       bool shadow) const
{
    // Text on a panel needs no shadow, which would double its cost.
    if (shadow)
    {
        const int offset = std::max(1, renderer.lineHeight() / 16);
        glColor4f(0.0f, 0.0f, 0.0f, 0.8f * alpha);
        renderer.text(x + offset, y - offset, line);
    }
    glColor4f(colour[0], colour[1], colour[2], alpha);
    renderer.text(x, y, line);
}
