// EngineScene: the target is a colour renderbuffer of 8 bits a channel,
// what a window on a 24-bit display holds, so the picture is the one the
// window would show.
#include "flight/EngineScene.h"

#include "gengine/Engine.h"

#include <GL/glu.h>

namespace Flight
{

EngineScene::EngineScene(Engine& owner, int widthValue, int heightValue, bool marks,
                         OverPicture overPicture)
    : engine(owner), width(widthValue), height(heightValue), marksDrawn(marks),
      names(std::move(overPicture))
{
    glGenRenderbuffersEXT(1, &colour);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colour);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                 GL_RENDERBUFFER_EXT, colour);
    if (marksDrawn)
    {
        // What the window's depth buffer is to the live orbit lines.
        glGenRenderbuffersEXT(1, &depth);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                     GL_RENDERBUFFER_EXT, depth);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // What a window's reshape would set: the scene and the last pass
    // cover the whole picture.
    glViewport(0, 0, width, height);
}

EngineScene::~EngineScene()
{
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteRenderbuffersEXT(1, &colour);
    if (depth != 0)
        glDeleteRenderbuffersEXT(1, &depth);
}

bool EngineScene::ready(std::string& error) const
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
    {
        error = "the driver cannot make a " + std::to_string(width) + "x" +
                std::to_string(height) + " picture";
        return false;
    }
    return true;
}

int EngineScene::bodyCount() const
{
    return static_cast<int>(engine.objects.size());
}

Point EngineScene::bodyPosition(int body, double steps)
{
    GE::Object* object = engine.objects[static_cast<std::size_t>(body)];
    object->setSceneTime(steps);
    Point at;
    object->getPosition(at.x, at.y, at.z);
    return at;
}

void EngineScene::draw(const FlightSample& sample, unsigned char* rgb)
{
    CameraState& camera = engine.getCamera().state();
    camera.eyeX = sample.eye.x;
    camera.eyeY = sample.eye.y;
    camera.eyeZ = sample.eye.z;
    camera.centerX = sample.centre.x;
    camera.centerY = sample.centre.y;
    camera.centerZ = sample.centre.z;
    if (firstFrame)
    {
        // The light is placed through the view the frame before loaded; a
        // flight starts from a frame whose predecessor looked the same way.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(camera.eyeX, camera.eyeY, camera.eyeZ, camera.centerX, camera.centerY,
                  camera.centerZ, 0.0, 1.0, 0.0);
        firstFrame = false;
    }
    if (marksDrawn)
        engine.getMarks().show(sample.orbits, sample.names);
    engine.getFrameLoop().frameAt(sample.steps, framebuffer);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    if (sample.names && names)
        names(sample);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glPopClientAttrib();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

} // namespace Flight
