// BodySphere: each sphere's place and radius from its object.
#include "gengine/objects/BodySphere.h"

#include "gengine/objects/Moon.h"
#include "gengine/objects/Planet.h"
#include "gengine/objects/Sun.h"

namespace GE
{

namespace
{
// Walks the scene's objects and the scene table side by side and makes a sphere for each Sun,
// planet or moon row. The row gives index and kind, the object its present position, and the
// radius comes from the object's actual type, or from the class itself for the Sun.
float radiusOf(Object* object, BodyKind kind)
{
    if (kind == BodyKind::Sun)
        return Sun::getRadius();
    if (const Planet* planet = dynamic_cast<const Planet*>(object))
        return planet->getRadius();
    if (const Moon* moon = dynamic_cast<const Moon*>(object))
        return moon->getRadius();
    return 0.0f;
}
} // namespace

std::vector<BodySphere> BodySphere::of(const std::vector<Object*>& objects)
{
    std::vector<BodySphere> spheres;
    const std::vector<SceneBody>& rows = SceneTable::bodies();
    // Object i must belong to row i; the shorter list ends the walk.
    for (std::size_t i = 0; i < objects.size() && i < rows.size(); ++i)
    {
        const SceneBody& row = rows[i];
        if (row.kind != BodyKind::Sun && row.kind != BodyKind::Planet &&
            row.kind != BodyKind::Moon)
            continue;
        BodySphere sphere;
        // Rows are skipped, so a sphere's place in the result need not match its row; index keeps
        // the link.
        sphere.index = row.index;
        sphere.kind = row.kind;
        // The Sun stands at the origin and reports no position of its own.
        if (row.kind != BodyKind::Sun)
            objects[i]->getPosition(sphere.centre[0], sphere.centre[1], sphere.centre[2]);
        sphere.radius = radiusOf(objects[i], row.kind);
        spheres.push_back(sphere);
    }
    return spheres;
}

} // namespace GE
