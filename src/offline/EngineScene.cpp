// EngineScene: the target is a colour renderbuffer of 8 bits a channel,
// what a window on a 24-bit display holds, so the picture is the one the
// window would show.
#include "offline/EngineScene.h"

#include "gengine/engine/Engine.h"
#include "view/View.h"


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
    View view;
    view.eye[0] = sample.eye.x;
    view.eye[1] = sample.eye.y;
    view.eye[2] = sample.eye.z;
    view.centre[0] = sample.centre.x;
    view.centre[1] = sample.centre.y;
    view.centre[2] = sample.centre.z;
    view.target = {framebuffer, width, height};
    if (marksDrawn)
    {
        view.farPoints = sample.orbits || sample.names;
        view.orbitLines = sample.orbits;
    }
    engine.placeScene(sample.steps);
    engine.drawView(view);
    glFlush();

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    if (sample.names && names)
    {
        // The picture's own size, whatever the context's surface is.
        glPushAttrib(GL_VIEWPORT_BIT);
        glViewport(0, 0, width, height);
        names(sample);
        glPopAttrib();
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glPopClientAttrib();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

} // namespace Flight
