// SphereMap: GLU emits the vertex of slice i as (sin a, cos a) times the
// ring radius with a = 2 pi i / slices and s = 1 - i / slices; the point
// below follows the same convention, so features keep their handedness.
#include "SphereMap.h"

#include "Image.h"
#include "RowWorkers.h"

#include <algorithm>
#include <cmath>

namespace
{
const float pi = 3.14159265f;
}

Vec3 SphereMap::direction(float s, float t)
{
    return direction(row(t), column(s));
}

SphereMap::Row SphereMap::row(float t)
{
    const float polar = pi * (1.0f - t);
    return {std::sin(polar), std::cos(polar)};
}

SphereMap::Column SphereMap::column(float s)
{
    const float around = 2.0f * pi * (1.0f - s);
    return {std::sin(around), std::cos(around)};
}

Vec3 SphereMap::direction(Row row, Column column)
{
    return {row.ring * column.sinAround, row.ring * column.cosAround, row.z};
}

float SphereMap::latitude(float t)
{
    return pi * (t - 0.5f);
}

Vec3 SphereMap::place(float eastLongitude, float latitude)
{
    return direction(eastLongitude / 360.0f + 0.5f, latitude / 180.0f + 0.5f);
}

float SphereMap::eastLongitude(float s)
{
    return 360.0f * (s - 0.5f);
}

void SphereMap::placeOf(Vec3 direction, float& eastLongitude, float& latitude)
{
    // place() puts the prime meridian along -y and east longitude 90 along +x.
    eastLongitude = std::atan2(direction.x, -direction.y) * 180.0f / pi;
    latitude = std::asin(std::clamp(direction.z, -1.0f, 1.0f)) * 180.0f / pi;
}

float SphereMap::angleBetween(Vec3 a, Vec3 b)
{
    return std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
}

std::vector<SphereMap::Column> SphereMap::columns(int width)
{
    std::vector<Column> all;
    all.reserve(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        all.push_back(column(Image::texelCentre(x, width)));
    return all;
}

void SphereMap::paint(Image& image, const std::function<Colour(Vec3 direction, int x, int y)>& paint)
{
    const std::vector<Column> around = columns(image.width());
    RowWorkers::forRows(image.height(), [&](int y) {
        const Row ring = row(image.t(y));
        for (int x = 0; x < image.width(); ++x)
            image.at(x, y) = paint(direction(ring, around[static_cast<std::size_t>(x)]), x, y);
    });
}
