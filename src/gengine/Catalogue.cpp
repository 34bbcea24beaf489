// The body catalogue: the 19 objects of the solar system, built in one
// fixed order. The append order is the draw order, the update order and
// the numbering the follow camera uses.
#include "Engine.h"

#include "Background.h"
#include "Moon.h"
#include "Planet.h"
#include "Rings.h"
#include "Ship.h"
#include "Sun.h"

#include <string>

namespace
{
// Every radius is this factor times the body's size relative to Earth,
// formed in double precision and rounded to float.
const float radiusScale = 1.27f;

float bodyRadius(float relativeSize)
{
    return static_cast<float>(static_cast<double>(radiusScale) * static_cast<double>(relativeSize));
}

std::string texture(const char* name)
{
    return std::string("textures//") + name + ".bmp";
}

// Loads the object's program from "shaders//NAME.vert" and ".frag".
void shade(GE::Object* object, const char* name)
{
    const std::string base = std::string("shaders//") + name;
    object->setShader(base + ".vert", base + ".frag");
}

struct PlanetRow
{
    const char* name;
    float relativeSize;
    float orbitDistance;
    float orbitSpeed;
    float axialTilt;
};

const PlanetRow mercury = {"mercury", 0.38f, 69.8f, 0.01f, 2.1f};
const PlanetRow venus = {"venus", 0.95f, -108.9f, 0.01f, 177.3f};
const PlanetRow earth = {"earth", 1.0f, 152.0f, 0.01f, 23.4f};
const PlanetRow mars = {"mars", 0.53f, 249.2f, 0.01f, 25.19f};
const PlanetRow jupiter = {"jupiter", 11.2f, 800.0f, 0.001f, 3.13f};
const PlanetRow saturn = {"saturn", 9.4f, -1500.0f, 0.001f, 3.13f};
const PlanetRow uranus = {"uranus", 4.0f, 3000.0f, 0.001f, 90.77f};
const PlanetRow neptune = {"neptune", 3.88f, -4500.0f, 0.001f, 28.32f};
const PlanetRow pluto = {"pluto", 0.18f, 7375.0f, 0.001f, 119.6f};

GE::Planet* makePlanet(const PlanetRow& row)
{
    return new GE::Planet(bodyRadius(row.relativeSize), row.orbitDistance, row.orbitSpeed,
                          row.axialTilt);
}

// A planet with one diffuse map and the shared noise map.
GE::Planet* makePlainPlanet(const PlanetRow& row)
{
    GE::Planet* planet = makePlanet(row);
    planet->setTexture(texture(row.name), 0);
    planet->setNoiseTexture(texture("noise"));
    shade(planet, row.name);
    return planet;
}

// A gas giant: band map, blur mask (where the flow is) and a specular map.
GE::Planet* makeGasGiant(const PlanetRow& row)
{
    const std::string name = row.name;
    GE::Planet* planet = makePlanet(row);
    planet->setTexture(texture(row.name), 0);
    planet->setTexture(texture((name + "_blur_mask").c_str()), 1);
    planet->setSpecularTexture(texture((name + "_spec").c_str()));
    planet->setNoiseTexture(texture("noise"));
    shade(planet, row.name);
    return planet;
}

GE::Moon* makeMoon(const char* name, float relativeSize, const PlanetRow& planet,
                   float moonDistance, unsigned int startCount)
{
    GE::Moon* moon = new GE::Moon(bodyRadius(relativeSize), planet.orbitDistance, moonDistance,
                                  planet.orbitSpeed, startCount);
    moon->addTexture(texture(name));
    moon->setNoiseTexture(texture("noise"));
    shade(moon, name);
    return moon;
}

GE::Rings* makeRings(const char* name, const PlanetRow& planet, unsigned int startCount)
{
    const std::string base = name;
    GE::Rings* rings = new GE::Rings(planet.axialTilt, planet.orbitDistance, planet.orbitSpeed,
                                     "models//" + base + ".ms3d", startCount);
    rings->setTexture(texture(name), 0);
    rings->setTexture(texture((base + "_alpha").c_str()), 1);
    rings->setNoiseTexture(texture("noise"));
    shade(rings, name);
    return rings;
}
} // namespace

void Engine::buildScene()
{
    objects.push_back(new GE::Background());                      // 0
    objects.push_back(new GE::Sun());                             // 1
    objects.push_back(makePlainPlanet(mercury));                  // 2

    GE::Planet* venusPlanet = makePlanet(venus);                  // 3
    venusPlanet->setTexture(texture("venus"), 0);
    venusPlanet->setTexture(texture("venus_lava"), 1);
    venusPlanet->setTexture(texture("perlin_noise"), 2);
    venusPlanet->setNoiseTexture(texture("noise"));
    shade(venusPlanet, "venus");
    objects.push_back(venusPlanet);

    // The Moon takes its start counter from Earth, so Earth is built first
    // but appended after it.
    GE::Planet* earthPlanet = makePlanet(earth);
    earthPlanet->setTexture(texture("earth"), 0);
    earthPlanet->setTexture(texture("earth_night"), 1);
    earthPlanet->setTexture(texture("earth_clouds"), 2);
    earthPlanet->setSpecularTexture(texture("earth_spec"));
    earthPlanet->setNoiseTexture(texture("noise"));
    shade(earthPlanet, "earth");
    objects.push_back(makeMoon("moon", 0.27f, earth, 3.0f, earthPlanet->getCount())); // 4
    objects.push_back(earthPlanet);                                                    // 5

    objects.push_back(makePlainPlanet(mars));                     // 6

    // Jupiter's moons are appended as they are built; Jupiter after them.
    GE::Planet* jupiterPlanet = makeGasGiant(jupiter);
    const unsigned int jupiterCount = jupiterPlanet->getCount();
    objects.push_back(makeMoon("io", 0.28f, jupiter, -25.0f, jupiterCount));       // 7
    objects.push_back(makeMoon("europa", 0.24f, jupiter, 25.5f, jupiterCount));    // 8
    objects.push_back(makeMoon("ganymede", 0.41f, jupiter, -37.0f, jupiterCount)); // 9
    objects.push_back(makeMoon("callisto", 0.37f, jupiter, 37.8f, jupiterCount));  // 10
    objects.push_back(jupiterPlanet);                                              // 11

    // Each ring system stands right after its planet, so the planet is
    // drawn before its translucent rings.
    GE::Planet* saturnPlanet = makeGasGiant(saturn);
    GE::Rings* saturnRings = makeRings("saturn_rings", saturn, saturnPlanet->getCount());
    objects.push_back(saturnPlanet);                              // 12
    objects.push_back(saturnRings);                               // 13

    GE::Planet* uranusPlanet = makePlainPlanet(uranus);
    GE::Rings* uranusRings = makeRings("uranus_rings", uranus, uranusPlanet->getCount());
    objects.push_back(uranusPlanet);                              // 14
    objects.push_back(uranusRings);                               // 15

    objects.push_back(makePlainPlanet(neptune));                  // 16
    objects.push_back(makePlainPlanet(pluto));                    // 17

    GE::Ship* ship = new GE::Ship();                              // 18
    ship->setTexture(texture("ship"), 0);
    ship->setTexture(texture("ship_glow"), 1);
    ship->setSpecularTexture(texture("ship_spec"));
    ship->setNoiseTexture(texture("noise"));
    shade(ship, "ship");
    objects.push_back(ship);
}

namespace
{
// The bodies' names for people, by list index.
const char* const bodyNames[] = {
    "star background", "Sun",      "Mercury",        "Venus",  "Moon",           "Earth",
    "Mars",            "Io",       "Europa",         "Ganymede", "Callisto",     "Jupiter",
    "Saturn",          "Saturn's rings", "Uranus",   "Uranus's rings", "Neptune", "Pluto",
    "ship"};
const int bodyCount = static_cast<int>(sizeof(bodyNames) / sizeof(bodyNames[0]));
// The nine planets, from the Sun outwards.
const int planetIndices[] = {2, 3, 5, 6, 11, 12, 14, 16, 17};
} // namespace

const char* bodyName(int index)
{
    return index >= 0 && index < bodyCount ? bodyNames[index] : "";
}

int planetIndex(int ordinal)
{
    const int planets = static_cast<int>(sizeof(planetIndices) / sizeof(planetIndices[0]));
    return ordinal >= 1 && ordinal <= planets ? planetIndices[ordinal - 1] : -1;
}
