// The body catalogue: the scene table's rows made into objects. The append
// order is the table's order; a moon or a ring system takes its start
// counter from its planet, so the planet is built (and set up) first even
// where it is appended later.
#include "gengine/engine/Engine.h"

#include "gengine/objects/Background.h"
#include "gengine/objects/Moon.h"
#include "gengine/objects/Planet.h"
#include "gengine/objects/Rings.h"
#include "gengine/objects/SceneTable.h"
#include "gengine/objects/Ship.h"
#include "gengine/objects/Sun.h"

#include <string>
#include <vector>

namespace
{
using GE::BodyKind;
using GE::SceneBody;
using GE::SceneTable;

// Every radius is this factor times the body's size relative to Earth,
// formed in double precision and rounded to float.
const float radiusScale = 1.27f;

float bodyRadius(float relativeSize)
{
    return static_cast<float>(static_cast<double>(radiusScale) * static_cast<double>(relativeSize));
}

// The objects while they are built: planets are kept by type, for the
// counters their moons and rings start from.
struct Built
{
    const View& drawn; // the view the background stands round
    std::vector<GE::SceneObject*> objects;
    std::vector<GE::Planet*> planets;
};

GE::SceneObject* create(const SceneBody& row, Built& built);

GE::Planet* parentOf(const SceneBody& row, Built& built)
{
    const std::size_t parent = static_cast<std::size_t>(row.parent);
    if (built.objects[parent] == nullptr)
        built.objects[parent] = create(SceneTable::body(row.parent), built);
    return built.planets[parent];
}

GE::SceneObject* construct(const SceneBody& row, Built& built)
{
    switch (row.kind)
    {
    case BodyKind::Background:
        return new GE::Background(built.drawn);
    case BodyKind::Sun:
        return new GE::Sun();
    case BodyKind::Planet:
    {
        GE::Planet* planet =
            new GE::Planet(bodyRadius(row.relativeSize), row.orbitDistance, row.orbitSpeed, row.axialTilt);
        built.planets[static_cast<std::size_t>(row.index)] = planet;
        return planet;
    }
    case BodyKind::Moon:
    {
        const unsigned int startCount = parentOf(row, built)->getCount();
        const SceneBody& planet = SceneTable::body(row.parent);
        return new GE::Moon(bodyRadius(row.relativeSize), planet.orbitDistance, row.moonDistance,
                            planet.orbitSpeed, startCount);
    }
    case BodyKind::Rings:
    {
        const unsigned int startCount = parentOf(row, built)->getCount();
        const SceneBody& planet = SceneTable::body(row.parent);
        return new GE::Rings(planet.axialTilt, planet.orbitDistance, planet.orbitSpeed,
                             SceneTable::modelPath(row.model), startCount);
    }
    case BodyKind::Ship:
        return new GE::Ship();
    }
    return nullptr;
}

// Built and set up: textures in the row's order, then the program. The Sun
// and the background set themselves up from their rows.
GE::SceneObject* create(const SceneBody& row, Built& built)
{
    GE::SceneObject* object = construct(row, built);
    if (row.kind == BodyKind::Sun || row.kind == BodyKind::Background)
        return object;
    for (const GE::TextureUse& use : row.textures)
        GE::applyTexture(*object, use);
    for (const char* program : row.programs)
        object->setShader(SceneTable::shaderPath(program, ".vert"),
                          SceneTable::shaderPath(program, ".frag"));
    return object;
}
} // namespace

void Engine::buildScene()
{
    const std::vector<SceneBody>& rows = SceneTable::bodies();
    Built built{drawn, {}, {}};
    built.objects.assign(rows.size(), nullptr);
    built.planets.assign(rows.size(), nullptr);
    for (const SceneBody& row : rows)
    {
        GE::SceneObject*& object = built.objects[static_cast<std::size_t>(row.index)];
        if (object == nullptr)
            object = create(row, built);
        object->setViewVolume(&drawnVolume);
        objects.push_back(object);
    }
}
