// GE::Object: the abstract base of everything the scene draws.
//
// The engine knows scene objects only through these virtual operations.
// Setters that a kind does not override are silently ignored. Objects live
// until the process ends, so there is deliberately no virtual destructor.
#pragma once

#include "gengine/matrix.h"
#include "view/ViewVolume.h"

#include <string>

namespace GE
{

class Object
{
public:
    virtual void draw() = 0;
    virtual void update() = 0;
    virtual void setTexture(const std::string& path, int index);
    virtual void addTexture(const std::string& path);
    virtual void setSpecularTexture(const std::string& path);
    virtual void setNoiseTexture(const std::string& path);
    virtual void setShader(const std::string& vertexPath, const std::string& fragmentPath);
    virtual void getPosition(float& x, float& y, float& z) = 0;
    // m := m x R, R being the rotation glRotatef(angle, x, y, z) applies.
    virtual void rotate(Matrix& m, float angle, float x, float y, float z);
    // m := m x T, T being the translation glTranslatef(x, y, z) applies.
    virtual void translate(Matrix& m, float x, float y, float z);
    virtual void init() = 0;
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
    Object() = default;
    ~Object() = default;

    // Whether a sphere round (x, y, z) of that radius, holding everything
    // the body draws, may show in the view being drawn.
    bool mayShow(const float centre[3], float radius) const;

private:
    const ViewVolume* drawnVolume = nullptr;
};

// The steps rotate and translate apply, for code that follows a body's
// chain without being the body.
void rotateMatrix(Matrix& m, float angle, float x, float y, float z);
void translateMatrix(Matrix& m, float x, float y, float z);

} // namespace GE
