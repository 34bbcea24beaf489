// EngineScene: the target is a PictureTarget, of 8 bits a channel as a
// window on a 24-bit display holds, so the picture is the one the window
// would show.
#include "offline/EngineScene.h"

#include "gengine/engine/Engine.h"
#include "sky/SkyTime.h"
#include "view/View.h"


namespace Flight
{

// The picture is sized from the members, not the parameters, so width and height must stay
// declared before it in the class.
EngineScene::EngineScene(Engine& owner, int widthValue, int heightValue, bool marks,
                         OverPicture overPicture)
    : engine(owner), width(widthValue), height(heightValue), marksDrawn(marks),
      names(std::move(overPicture)), picture(width, height)
{
}

bool EngineScene::ready(std::string& error) const
{
    if (!picture.complete())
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

void EngineScene::showSky(double days)
{
    engine.placeSky(Sky::SkyTime::fromTerrestrialDays(days));
}

Point EngineScene::bodyPosition(int body, const SceneInstant& at)
{
    return placedPosition(engine, body, at);
}

// Moves the engine's own bodies and does not put them back. Whoever draws afterwards has to place
// the frame's sky again, as FlightRender::run does through showSky. Without a date, the sky last
// placed stays in force.
Point EngineScene::placedPosition(Engine& engine, int body, const SceneInstant& at)
{
    if (at.dated)
        engine.placeSky(Sky::SkyTime::fromTerrestrialDays(at.skyDays));
    // Indexes the engine's list unchecked: body must run from 0 to bodyCount() - 1.
    engine.placeObject(static_cast<std::size_t>(body), at.steps);
    GE::Object* object = engine.objects[static_cast<std::size_t>(body)];
    Point where;
    object->getPosition(where.x, where.y, where.z);
    return where;
}

// Does not read the sample's sky date: for a dated sample, showSky must come first. The buffer rgb
// has to hold width * height * 3 bytes, as the render allocates.
void EngineScene::draw(const FlightSample& sample, unsigned char* rgb)
{
    View view;
    view.eye[0] = sample.eye.x;
    view.eye[1] = sample.eye.y;
    view.eye[2] = sample.eye.z;
    view.centre[0] = sample.centre.x;
    view.centre[1] = sample.centre.y;
    view.centre[2] = sample.centre.z;
    view.up[0] = sample.up.x;
    view.up[1] = sample.up.y;
    view.up[2] = sample.up.z;
    view.jitter[0] = sample.jitter[0];
    view.jitter[1] = sample.jitter[1];
    view.target = picture.target();
    if (marksDrawn)
    {
        // Names alone bring the points without the lines; orbits bring both.
        view.farPoints = sample.orbits || sample.names;
        view.orbitLines = sample.orbits;
    }
    engine.placeScene(sample.steps);
    engine.drawView(view);
    glFlush();

    // An empty function tests false here; calling it would throw.
    if (sample.names && names)
    {
        // The picture's own size, whatever the context's surface is.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, picture.getFramebuffer());
        // The viewport belongs to the context, not to the framebuffer, so binding the picture does
        // not set it; it is saved here and put back after the names.
        glPushAttrib(GL_VIEWPORT_BIT);
        glViewport(0, 0, width, height);
        names(sample);
        glPopAttrib();
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    picture.readRgb(rgb);
}

} // namespace Flight
