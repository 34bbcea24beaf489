// GE::SceneObject: what every kind of scene object shares beyond the
// operations of GE::Object, which stays the bare interface the engine's
// list holds: the steps a running scene takes between draws, a time placed
// without stepping, and the volume of the view being drawn.
#pragma once

#include "gengine/objects/Object.h"
#include "view/ViewVolume.h"

namespace GE
{

class SceneObject : public Object
{
public:
    // The scene object behind an entry of the engine's list, or null for
    // one that is an Object alone (a stand-in a test or tool puts there).
    static SceneObject* of(Object* object) { return dynamic_cast<SceneObject*>(object); }

    // The end of a step as a draw closes it: a counter that has made a full
    // turn starts again. Lets the engine run several steps between two
    // draws and wrap exactly where single steps would.
    virtual void wrapCount() {}
    // The object as the running scene shows it after steps steps from the
    // start (a recorded flight played back), without taking them; a
    // fraction of a step goes that far towards the next. Objects that do
    // not move ignore it.
    virtual void setSceneTime(double) {}
    // The volume of the view being drawn, kept by whoever draws the scene
    // and current whenever draw runs. A body wholly outside it leaves out
    // its drawing, but not the rest of its draw. Without one, every body
    // draws.
    void setViewVolume(const ViewVolume* volume) { drawnVolume = volume; }

protected:
    SceneObject() = default;
    ~SceneObject() = default;

    // Whether a sphere round (x, y, z) of that radius, holding everything
    // the body draws, may show in the view being drawn.
    bool mayShow(const float centre[3], float radius) const;

private:
    const ViewVolume* drawnVolume = nullptr;
};

} // namespace GE
