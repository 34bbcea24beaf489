// ShipModel: every part is a loft (rings of points along a path) or a
// nozzle; normals come from the loft's own grid and the mesh turns each
// triangle to face them.
#include "ShipModel.h"

#include "Ms3dMesh.h"
#include "ShipAtlas.h"

#include <cmath>
#include <vector>

namespace
{
// Assembles a ship from closed-section lofts and engine nozzles, all gathered in one mesh that is
// saved at the end. The shape functions return a Loft of rings and centres; Builder turns it into
// vertices, smooth normals and triangles. Winding is not tracked by hand: normals are made to
// point outward and addTriangle orders the corners to suit, so mirrored parts can share one
// function. Parts meet by overlapping or by matching dimensions, not by shared vertices, so moving
// one may open a gap at another.
const float twoPi = 6.28318531f;

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off and
// put back: -0.5 with exponent 0.7 gives about -0.62.
float signedPower(float v, float e)
{
    return v < 0.0f ? -std::pow(-v, e) : std::pow(v, e);
}

// A ring of count points round centre in the plane of axes a and b, with
// half-sizes ra and rb; exponent below 1 makes the section boxier.
std::vector<Vec3> section(Vec3 centre, Vec3 a, Vec3 b, float ra, float rb, float exponent, int count)
{
    // Point 0 lies on +a and the numbering runs towards +b. The first point is not repeated at the
    // end, so users wrap the index. At 45 degrees, exponent 0.7 lifts both factors from 0.71 to
    // 0.78, which pushes the corners out.
    std::vector<Vec3> ring;
    for (int j = 0; j < count; ++j)
    {
        const float angle = twoPi * static_cast<float>(j) / static_cast<float>(count);
        ring.push_back(centre + a * (ra * signedPower(std::cos(angle), exponent)) +
                       b * (rb * signedPower(std::sin(angle), exponent)));
    }
    return ring;
}

// One centre per ring, in the same order. Builder::loft needs at least two rings, since it divides
// by stations - 1, and the same number of points in each, since it takes the count from the first.
struct Loft
{
    std::vector<std::vector<Vec3>> rings;
    std::vector<Vec3> centres;
};

class Builder
{
public:
    // The mesh is a member declared before material, so it already exists when addMaterial runs
    // here.
    Builder() : material(mesh.addMaterial("hull", "")) {}

    // Skins the rings, wrapping round each ring; caps either end with a fan
    // if asked (an end that shrinks to a point needs none).
    void loft(const std::string& name, const Loft& loft, const AtlasRect& rect, bool capStart, bool capEnd,
              const AtlasRect& capRect)
    {
        const int group = mesh.addGroup(name, material);
        const int stations = static_cast<int>(loft.rings.size());
        const int count = static_cast<int>(loft.rings[0].size());
        std::vector<std::vector<int>> index(static_cast<std::size_t>(stations));
        std::vector<std::vector<Vec3>> normal(static_cast<std::size_t>(stations));
        for (int k = 0; k < stations; ++k)
            for (int j = 0; j < count; ++j)
            {
                // Neighbour lookup for the differences below: round the ring the index wraps, so
                // -1 becomes count - 1; along the path it is clamped, so the two ends use a
                // one-sided difference.
                const auto at = [&](int kk, int jj) {
                    kk = std::max(0, std::min(stations - 1, kk));
                    return loft.rings[static_cast<std::size_t>(kk)][static_cast<std::size_t>((jj + count) % count)];
                };
                const Vec3 p = at(k, j);
                const Vec3 around = at(k, j + 1) - at(k, j - 1);
                const Vec3 along = at(k + 1, j) - at(k - 1, j);
                // The cross product of two surface tangents is perpendicular to the skin, but its
                // sign depends on the direction of the path and of the ring, so it is settled
                // further down.
                Vec3 n = cross(around, along);
                if (length(n) < 1e-5f)
                {
                    // A section shrunk to a point: face along the path.
                    const Vec3 centre = loft.centres[static_cast<std::size_t>(k)];
                    // At the first station the neighbour is the second one, at the others the
                    // previous one, so the difference points out of the loft at either end.
                    const Vec3 inner = loft.centres[static_cast<std::size_t>(k == 0 ? 1 : k - 1)];
                    n = centre - inner;
                }
                n = normalize(n);
                // Turns the normal away from the section's centre. For a point that coincides with
                // its centre the product is zero and the path direction stands.
                if (dot(n, p - loft.centres[static_cast<std::size_t>(k)]) < 0.0f)
                    n = n * -1.0f;
                index[static_cast<std::size_t>(k)].push_back(mesh.addVertex(p));
                normal[static_cast<std::size_t>(k)].push_back(n);
            }
        for (int k = 0; k + 1 < stations; ++k)
            for (int j = 0; j < count; ++j)
            {
                // The vertex index wraps but s1 does not: in the last of 24 columns j1 is 0 while
                // s1 is taken at 1, so the texture ends there instead of running backwards across
                // the whole rectangle.
                const int j1 = (j + 1) % count;
                const float s0 = rect.s(static_cast<float>(j) / static_cast<float>(count));
                const float s1 = rect.s(static_cast<float>(j + 1) / static_cast<float>(count));
                // t advances evenly by station, not by distance: the fuselage's second station
                // gets 1/7 although it lies only 3 of 43.6 units from the tail.
                const float t0 = rect.t(static_cast<float>(k) / static_cast<float>(stations - 1));
                const float t1 = rect.t(static_cast<float>(k + 1) / static_cast<float>(stations - 1));
                const auto idx = [&](int kk, int jj) { return index[static_cast<std::size_t>(kk)][static_cast<std::size_t>(jj)]; };
                const auto nrm = [&](int kk, int jj) { return normal[static_cast<std::size_t>(kk)][static_cast<std::size_t>(jj)]; };
                // Where a ring has shrunk to exactly one point, one triangle of each quad has two
                // equal corners and addTriangle drops it, leaving a clean fan.
                mesh.addTriangle(group, {idx(k, j), idx(k, j1), idx(k + 1, j1)},
                                 {{nrm(k, j), s0, t0}, {nrm(k, j1), s1, t0}, {nrm(k + 1, j1), s1, t1}});
                mesh.addTriangle(group, {idx(k, j), idx(k + 1, j1), idx(k + 1, j)},
                                 {{nrm(k, j), s0, t0}, {nrm(k + 1, j1), s1, t1}, {nrm(k + 1, j), s0, t1}});
            }
        if (capStart)
            cap(group, loft.rings.front(), loft.centres[0], loft.centres[0] - loft.centres[1], capRect);
        if (capEnd)
            cap(group, loft.rings.back(), loft.centres.back(),
                loft.centres.back() - loft.centres[loft.centres.size() - 2], capRect);
    }

    // A flat fan over a ring, facing outward.
    void cap(int group, const std::vector<Vec3>& ring, Vec3 centre, Vec3 outward, const AtlasRect& rect)
    {
        // Only the direction of outward matters, not its length; a zero vector would stay zero and
        // give no side to face.
        const Vec3 n = normalize(outward);
        const int middle = mesh.addVertex(centre);
        const int count = static_cast<int>(ring.size());
        // The ring is added again rather than sharing the skin's indices, so cap needs nothing
        // from loft but the positions.
        std::vector<int> index;
        for (const Vec3& p : ring)
            index.push_back(mesh.addVertex(p));
        for (int j = 0; j < count; ++j)
        {
            const int j1 = (j + 1) % count;
            // The ring is mapped to a circle filling the rectangle, with the centre at (0.5, 0.5)
            // and point 0 at (1, 0.5). The angle follows the point number, so an oval ring still
            // gets a round picture.
            const float a0 = twoPi * static_cast<float>(j) / static_cast<float>(count);
            const float a1 = twoPi * static_cast<float>(j + 1) / static_cast<float>(count);
            mesh.addTriangle(group, {middle, index[static_cast<std::size_t>(j)], index[static_cast<std::size_t>(j1)]},
                             {{n, rect.s(0.5f), rect.t(0.5f)},
                              {n, rect.s(0.5f + 0.5f * std::cos(a0)), rect.t(0.5f + 0.5f * std::sin(a0))},
                              {n, rect.s(0.5f + 0.5f * std::cos(a1)), rect.t(0.5f + 0.5f * std::sin(a1))}});
        }
    }

    // An engine nozzle opening towards -Z at z = back: a rim from rOuter in
    // to rInner, a tube going depth into the engine, and the glowing disc
    // at its bottom; with a housing, an outer wall running housing units
    // forward (into the hull it sticks out of).
    void nozzle(const std::string& name, float x, float y, float back, float rOuter, float rInner, float depth,
                float housing)
    {
        // Must equal the point count in nacelle(), so that the rim's outer points fall on the
        // nacelle's open rear ring.
        const int count = 20;
        const Vec3 centre{x, y, back};
        const Vec3 deep{x, y, back + depth};
        const std::vector<Vec3> outer = section(centre, {1, 0, 0}, {0, 1, 0}, rOuter, rOuter, 1.0f, count);
        const std::vector<Vec3> mouth = section(centre, {1, 0, 0}, {0, 1, 0}, rInner, rInner, 1.0f, count);
        const std::vector<Vec3> bottom = section(deep, {1, 0, 0}, {0, 1, 0}, rInner, rInner, 1.0f, count);
        const int group = mesh.addGroup(name, material);
        const Vec3 backward{0.0f, 0.0f, -1.0f};
        const AtlasRect& inside = ShipAtlas::nozzleInside;
        for (int j = 0; j < count; ++j)
        {
            const int j1 = (j + 1) % count;
            const float u0 = static_cast<float>(j) / count;
            const float u1 = static_cast<float>(j + 1) / count;
            const std::size_t a = static_cast<std::size_t>(j);
            const std::size_t b = static_cast<std::size_t>(j1);
            // Rim.
            const int o0 = mesh.addVertex(outer[a]);
            const int o1 = mesh.addVertex(outer[b]);
            const int m0 = mesh.addVertex(mouth[a]);
            const int m1 = mesh.addVertex(mouth[b]);
            const AtlasRect& rim = ShipAtlas::darkMetal;
            mesh.addTriangle(group, {o0, o1, m1}, {{backward, rim.s(u0), rim.t(1)}, {backward, rim.s(u1), rim.t(1)}, {backward, rim.s(u1), rim.t(0)}});
            mesh.addTriangle(group, {o0, m1, m0}, {{backward, rim.s(u0), rim.t(1)}, {backward, rim.s(u1), rim.t(0)}, {backward, rim.s(u0), rim.t(0)}});
            // Inner wall, facing the axis.
            const int d0 = mesh.addVertex(bottom[a]);
            const int d1 = mesh.addVertex(bottom[b]);
            // From the wall towards the axis, so addTriangle winds the tube to be seen from
            // inside. The bottom corners reuse these normals because the tube is straight.
            const Vec3 n0 = normalize(centre - mouth[a]);
            const Vec3 n1 = normalize(centre - mouth[b]);
            mesh.addTriangle(group, {m0, m1, d1}, {{n0, inside.s(u0), inside.t(0)}, {n1, inside.s(u1), inside.t(0)}, {n1, inside.s(u1), inside.t(1)}});
            mesh.addTriangle(group, {m0, d1, d0}, {{n0, inside.s(u0), inside.t(0)}, {n1, inside.s(u1), inside.t(1)}, {n0, inside.s(u0), inside.t(1)}});
            // Zero skips the wall for a nozzle whose surroundings already provide one, as the
            // nacelles do.
            if (housing > 0.0f)
            {
                const int f0 = mesh.addVertex(outer[a] + Vec3{0.0f, 0.0f, housing});
                const int f1 = mesh.addVertex(outer[b] + Vec3{0.0f, 0.0f, housing});
                const Vec3 w0 = normalize(outer[a] - centre);
                const Vec3 w1 = normalize(outer[b] - centre);
                mesh.addTriangle(group, {o0, o1, f1}, {{w0, rim.s(u0), rim.t(0)}, {w1, rim.s(u1), rim.t(0)}, {w1, rim.s(u1), rim.t(1)}});
                mesh.addTriangle(group, {o0, f1, f0}, {{w0, rim.s(u0), rim.t(0)}, {w1, rim.s(u1), rim.t(1)}, {w0, rim.s(u0), rim.t(1)}});
            }
        }
        // The disc closes the tube at its deep end and faces back out through the mouth.
        cap(group, bottom, deep, backward, ShipAtlas::engineGlow);
    }

    Ms3dMesh mesh;
    int material = 0;
};

// The nose station has zero size, so it closes itself; the tail ring stays open and relies on the
// start cap.
Loft fuselage()
{
    // Stations from the tail (-Z) to the nose (+Z): z, half-width,
    // half-height, height of the centre.
    const float stations[][4] = {{-18.0f, 4.2f, 3.0f, 0.0f}, {-15.0f, 5.0f, 3.4f, 0.0f}, {-4.0f, 5.2f, 3.6f, 0.2f},
                                 {6.0f, 4.6f, 3.2f, 0.3f},   {14.0f, 3.4f, 2.4f, 0.1f},  {20.0f, 2.0f, 1.4f, -0.2f},
                                 {24.0f, 0.8f, 0.6f, -0.3f}, {25.6f, 0.0f, 0.0f, -0.35f}};
    Loft loft;
    for (const auto& s : stations)
    {
        const Vec3 centre{0.0f, s[3], s[0]};
        loft.centres.push_back(centre);
        // The rounded-box exponent applies to this part only; the other sections are ellipses or
        // circles.
        loft.rings.push_back(section(centre, {1, 0, 0}, {0, 1, 0}, s[1], s[2], 0.7f, 24));
    }
    return loft;
}

// Both ends shrink to a point, at z = 2 and z = 15, so neither needs a cap.
Loft canopy()
{
    Loft loft;
    const int stations = 9;
    for (int k = 0; k < stations; ++k)
    {
        const float f = static_cast<float>(k) / static_cast<float>(stations - 1);
        const float z = 2.0f + 13.0f * f;
        // A teardrop: fuller at the back, pointed at the front.
        const float bulge = std::sin(3.14159265f * std::pow(f, 0.8f));
        // The power moves the widest place backwards: the sine peaks where f is about 0.42, near z
        // = 7.5 instead of the midpoint 8.5. The centre sinks from 2.6 to 2.3 on the way forward.
        const Vec3 centre{0.0f, 2.3f + 0.3f * (1.0f - f), z};
        loft.centres.push_back(centre);
        loft.rings.push_back(section(centre, {1, 0, 0}, {0, 1, 0}, 2.2f * bulge, 1.6f * bulge, 1.0f, 16));
    }
    return loft;
}

// Runs from the root at x = 4 to the tip at x = 26, mirrored by side (1 or -1). The root lies
// inside the fuselage, which is about 5 wide to each side there, so only the tip needs a cap.
Loft wing(float side)
{
    Loft loft;
    const int stations = 5;
    for (int k = 0; k < stations; ++k)
    {
        const float f = static_cast<float>(k) / static_cast<float>(stations - 1);
        const float x = side * (4.0f + 22.0f * f);
        const float leading = 4.0f + (-8.0f - 4.0f) * f;
        const float trailing = -14.0f + (-16.5f + 14.0f) * f;
        const float thickness = 1.0f + (0.3f - 1.0f) * f;
        const Vec3 centre{x, -0.6f - 1.0f * f, 0.5f * (leading + trailing)};
        loft.centres.push_back(centre);
        // The section spans Z and Y, since the path runs sideways. Half the chord goes from 9 at
        // the root to 4.25 at the tip; thickness is used as a half-size, so the root is 2 units
        // thick.
        loft.rings.push_back(section(centre, {0, 0, 1}, {0, 1, 0}, 0.5f * (leading - trailing), thickness, 1.0f, 12));
    }
    return loft;
}

// The rear ring, at z = -20 with radius 2.8, is left open for the nozzle, which write() places
// with the same centre and outer radius. The front shrinks to a point.
Loft nacelle(float side)
{
    const float stations[][2] = {{-20.0f, 2.8f}, {-8.0f, 2.8f}, {-3.0f, 2.3f}, {-0.5f, 1.3f}, {0.8f, 0.0f}};
    Loft loft;
    for (const auto& s : stations)
    {
        const Vec3 centre{side * 8.5f, -1.0f, s[0]};
        loft.centres.push_back(centre);
        loft.rings.push_back(section(centre, {1, 0, 0}, {0, 1, 0}, s[1], s[1], 1.0f, 20));
    }
    return loft;
}

// Starts at y = 1, below the nacelle's top at 1.8, so the open root is hidden, and leans outward
// from x = 8.5 to 11 as it rises to 8.5.
Loft fin(float side)
{
    Loft loft;
    const int stations = 4;
    for (int k = 0; k < stations; ++k)
    {
        const float f = static_cast<float>(k) / static_cast<float>(stations - 1);
        const float y = 1.0f + 7.5f * f;
        const float leading = -11.0f + (-17.0f + 11.0f) * f;
        const float trailing = -20.0f + (-21.5f + 20.0f) * f;
        const Vec3 centre{side * (8.5f + 2.5f * f), y, 0.5f * (leading + trailing)};
        loft.centres.push_back(centre);
        loft.rings.push_back(section(centre, {0, 0, 1}, {1, 0, 0}, 0.5f * (leading - trailing), 0.4f - 0.25f * f, 1.0f, 10));
    }
    return loft;
}

// A sphere sliced along Z, from its -Z pole to its +Z pole. At the second station polar is 36
// degrees, so the ring has 0.59 of the radius and sits 0.81 of it behind the centre.
Loft lamp(Vec3 at, float radius)
{
    Loft loft;
    const int stations = 6;
    for (int k = 0; k < stations; ++k)
    {
        const float polar = 3.14159265f * static_cast<float>(k) / static_cast<float>(stations - 1);
        const Vec3 centre = at + Vec3{0.0f, 0.0f, -radius * std::cos(polar)};
        loft.centres.push_back(centre);
        const float r = radius * std::sin(polar);
        loft.rings.push_back(section(centre, {1, 0, 0}, {0, 1, 0}, r, r, 1.0f, 10));
    }
    // The end points sit on the sphere's axis; aim their normals along it.
    loft.centres.front() = at;
    // With the centre moved to the middle of the sphere, the fallback normal in loft() first
    // points inward; the pole's offset from that centre then makes the outward test flip it.
    loft.centres.back() = at;
    return loft;
}
} // namespace

// Each part brings its own vertices and group, so the calls do not depend on one another; their
// order only sets the order of groups in the file. The result is false if the file cannot be
// written.
bool ShipModel::write(const std::string& path)
{
    Builder b;
    b.loft("fuselage", fuselage(), ShipAtlas::fuselage, true, false, ShipAtlas::darkMetal);
    b.loft("canopy", canopy(), ShipAtlas::canopy, false, false, ShipAtlas::canopy);
    for (float side : {1.0f, -1.0f})
    {
        b.loft(side > 0 ? "wing left" : "wing right", wing(side), ShipAtlas::wings, false, true, ShipAtlas::wings);
        b.loft(side > 0 ? "nacelle left" : "nacelle right", nacelle(side), ShipAtlas::nacelles, false, false,
               ShipAtlas::nacelles);
        b.loft(side > 0 ? "fin left" : "fin right", fin(side), ShipAtlas::fins, false, true, ShipAtlas::fins);
        // Position, z = -20 and outer radius 2.8 repeat the nacelle's rear ring and must change
        // with it. The housing is 0 because the nacelle's skin is the outer wall.
        b.nozzle(side > 0 ? "nozzle left" : "nozzle right", side * 8.5f, -1.0f, -20.0f, 2.8f, 2.1f, 3.0f, 0.0f);
        // Navigation lights at the wing tips: red on the ship's left (+X).
        b.loft(side > 0 ? "light red" : "light green", lamp(Vec3{side * 26.3f, -1.6f, -12.0f}, 0.6f),
               side > 0 ? ShipAtlas::redLight : ShipAtlas::greenLight, false, false, ShipAtlas::redLight);
    }
    // This one has no nacelle, so it gets a housing: 2.5 forward from z = -19.5 ends at -17, one
    // unit inside the tail, which starts at -18.
    b.nozzle("nozzle centre", 0.0f, 0.2f, -19.5f, 2.2f, 1.6f, 2.0f, 2.5f);
    // The hull's top is at y = 3.4 here, so the lamp is half sunk and rises 0.35 above it.
    b.loft("light tail", lamp(Vec3{0.0f, 3.3f, -15.0f}, 0.45f), ShipAtlas::whiteLight, false, false,
           ShipAtlas::whiteLight);
    return b.mesh.save(path);
}
