// StarCatalogue: reading is line by line with bounds on every field, so a
// damaged file gives a message with its line and not a sky of strays.
#include "StarCatalogue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{
const double degree = 3.14159265358979323846 / 180.0;
}

void StarCatalogue::ecliptic(double rightAscension, double declination, double& longitude, double& latitude)
{
    // Right ascension runs 24 hours to the full circle, so an hour is 15 degrees: 6 h becomes 90
    // degrees.
    const double a = rightAscension * 15.0 * degree;
    const double d = declination * degree;
    const double e = obliquity * degree;
    const double x = std::cos(d) * std::cos(a);
    const double y = std::cos(d) * std::sin(a);
    const double z = std::sin(d);
    // A turn about the equinox's direction by the obliquity.
    const double ey = y * std::cos(e) + z * std::sin(e);
    // The x axis points at the equinox and is shared by both frames, so only y and z turn. A star
    // at 6 h, declination 0 has y = 1 and comes out at longitude 90, latitude -23.44.
    const double ez = -y * std::sin(e) + z * std::cos(e);
    longitude = std::atan2(ey, x) / degree;
    // Rounding can push ez just past 1 near a pole, where asin would give NaN.
    latitude = std::asin(std::fmax(-1.0, std::fmin(1.0, ez))) / degree;
}

bool StarCatalogue::read(const std::string& path, std::vector<CatalogueStar>& stars, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        // Counting \r as blank lets empty lines with Windows endings be skipped too.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        double declination = 0.0;
        double rightAscension = 0.0;
        double magnitude = 0.0;
        int consumed = 0;
        // %n is not counted in sscanf's result, so 3 means all three numbers were read; consumed
        // then marks where the search for the name starts.
        if (std::sscanf(line.c_str(), "%lf %lf %lf%n", &declination, &rightAscension, &magnitude, &consumed) != 3 ||
            std::fabs(declination) > 90.0 || rightAscension < 0.0 || rightAscension >= 24.0 || magnitude < -2.0 ||
            magnitude > 12.0)
        {
            error = path + ", line " + std::to_string(lineNumber) + ": not a declination, right ascension and magnitude";
            // Stars from earlier lines stay in the vector, so callers must go by the result.
            return false;
        }
        CatalogueStar star;
        double longitude = 0.0;
        double latitude = 0.0;
        ecliptic(rightAscension, declination, longitude, latitude);
        star.eclipticLongitude = static_cast<float>(longitude);
        star.eclipticLatitude = static_cast<float>(latitude);
        star.magnitude = static_cast<float>(magnitude);
        // The number follows the quoted name.
        const std::size_t open = line.find('"', static_cast<std::size_t>(consumed));
        // With no opening quote, open + 1 would wrap to 0 and search the whole line, so npos is
        // passed on.
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos)
            star.number = std::atoi(line.c_str() + close + 1);
        stars.push_back(star);
    }
    if (stars.empty())
    {
        error = path + ": no stars";
        return false;
    }
    return true;
}
