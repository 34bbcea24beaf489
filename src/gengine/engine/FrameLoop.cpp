// FrameLoop: pacing, the frame's order, reshape and the frame rate.
#include "gengine/engine/FrameLoop.h"

#include "Helper/Config.h"
#include "gengine/engine/FrameObserver.h"

#include <GL/freeglut.h>

namespace
{
// The least gap, in ms, between the end of one frame and the next.
const int frameGap = 16;
// Shortest span one fps figure covers. The count closes on the first frame at or past it, so the
// figure changes about once a second.
const int fpsWindowMs = 1000;

int elapsedTime()
{
    return glutGet(GLUT_ELAPSED_TIME);
}
} // namespace

FrameLoop* FrameLoop::installed = nullptr;

FrameLoop::FrameLoop(FrameSteps& frameSteps) : steps(frameSteps) {}

FrameLoop::Clock FrameLoop::activeClock() const
{
    // The same choice serves now() and the clock handed to steps.update(), so the pacing and the
    // engine's step read one time source.
    return clock != nullptr ? clock : elapsedTime;
}

int FrameLoop::now() const
{
    return activeClock()();
}

void FrameLoop::display()
{
    currentTime = now();
    // With the last frame ended at 100, a call at 110 returns without drawing and one at 116
    // draws.
    if (currentTime - lastFrameTime < frameGap)
        return;
    frame(Present::Swap);
}

void FrameLoop::frame(Present present)
{
    steps.releaseKeysUp();
    steps.update(activeClock());
    const View view = steps.liveView();
    steps.renderScene(view);
    steps.postProcess(view);
    steps.drawOverPicture(view);
    countFrame(currentTime);
    // Called after countFrame(), so the status carries the new rate, and before the swap, so what
    // the observer draws is shown with this picture.
    if (FrameObserver* observer = steps.getObserver())
        observer->frameDrawn(status());
    glFlush();
    if (present == Present::Swap)
        glutSwapBuffers();
    // Taken after the swap: the gap runs from the end of one frame.
    lastFrameTime = now();
    steps.frameShown(lastFrameTime);
}

void FrameLoop::reshape(int width, int height)
{
    glViewport(0, 0, width, height);
    Config::instance().update("res_x", toString(width));
    Config::instance().update("res_y", toString(height));
    steps.resize(width, height);
    glutPostRedisplay();
}

void FrameLoop::countFrame(int nowMs)
{
    // Negative means no count has begun; the first frame's time opens it.
    if (countStartMs < 0)
        countStartMs = nowMs;
    ++framesCounted;
    const int elapsed = nowMs - countStartMs;
    if (elapsed >= fpsWindowMs)
    {
        // Half the divisor is added so the division rounds to nearest: 60 frames in 1008 ms give
        // 60504 / 1008 = 60, where plain division gives 59. The divisor is at least 1000 here,
        // never zero.
        fps = (framesCounted * 1000 + elapsed / 2) / elapsed;
        framesCounted = 0;
        countStartMs = nowMs;
    }
}

FrameStatus FrameLoop::status() const
{
    FrameStatus status = steps.status();
    // The loop's own figures go over whatever the engine left in these two fields.
    status.nowMs = currentTime;
    status.fps = fps;
    return status;
}

void display()
{
    if (FrameLoop::installed != nullptr)
        FrameLoop::installed->display();
}

void reshape(int width, int height)
{
    if (FrameLoop::installed != nullptr)
        FrameLoop::installed->reshape(width, height);
}
