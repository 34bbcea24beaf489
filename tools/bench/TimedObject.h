// TimedObject: stands in for one scene object in the engine's list and
// times its draw, with a glFinish on either side so that the rasteriser's
// work for this object alone falls inside the interval. Everything else is
// passed straight through, so update order, follow positions and drawing
// stay those of the object it wraps.
#pragma once

#include "gengine/objects/Object.h"

#include <vector>

class TimedObject : public GE::Object
{
public:
    explicit TimedObject(GE::Object* wrapped) : inner(wrapped) {}

    void draw() override;
    void update() override { inner->update(); }
    void setTexture(const std::string& path, int index) override { inner->setTexture(path, index); }
    void addTexture(const std::string& path) override { inner->addTexture(path); }
    void setSpecularTexture(const std::string& path) override { inner->setSpecularTexture(path); }
    void setNoiseTexture(const std::string& path) override { inner->setNoiseTexture(path); }
    void setShader(const std::string& vertexPath, const std::string& fragmentPath) override
    {
        inner->setShader(vertexPath, fragmentPath);
    }
    void getPosition(float& x, float& y, float& z) override { inner->getPosition(x, y, z); }
    void rotate(Matrix& m, float angle, float x, float y, float z) override
    {
        inner->rotate(m, angle, x, y, z);
    }
    void translate(Matrix& m, float x, float y, float z) override { inner->translate(m, x, y, z); }
    void init() override { inner->init(); }

    GE::Object* wrapped() const { return inner; }
    // Draw times in ms since the last clear.
    const std::vector<double>& drawTimes() const { return times; }
    void clear() { times.clear(); }

private:
    GE::Object* inner;
    std::vector<double> times;
};
