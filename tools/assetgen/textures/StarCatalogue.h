// StarCatalogue: the Bright Star Catalogue as a text file of one star a
// line (declination in degrees, right ascension in hours, visual
// magnitude, the name in quotes, then the catalogue's own number), and the
// turn of its equatorial places (J2000) into the ecliptic frame of J2000.
#pragma once

#include <string>
#include <vector>

struct CatalogueStar
{
    float eclipticLongitude = 0.0f; // degrees, -180 to 180
    float eclipticLatitude = 0.0f;  // degrees
    float magnitude = 0.0f;
    int number = 0; // the catalogue's (Harvard Revised) number, 0 if none
};

class StarCatalogue
{
public:
    // The mean obliquity of the ecliptic at J2000, in degrees (IAU 2006).
    static constexpr double obliquity = 23.4392911;

    // Lines starting with '#' and blank lines are skipped; a line without
    // three numbers in range is an error, as is a file with no star.
    static bool read(const std::string& path, std::vector<CatalogueStar>& stars, std::string& error);
    // The ecliptic longitude and latitude (degrees) of a right ascension
    // (hours) and declination (degrees).
    static void ecliptic(double rightAscension, double declination, double& longitude, double& latitude);
};
