// GalileanMoons: Meeus' first method, chapter 44, with its constants.
#include "sky/GalileanMoons.h"

#include <cmath>

namespace Sky
{

namespace
{
const double degree = M_PI / 180.0;
double sind(double a) { return std::sin(a * degree); }
double cosd(double a) { return std::cos(a * degree); }

struct Moon
{
    double angle0, rate; // degrees, degrees a day, from the superior conjunction
    double radius;       // mean distance, Jupiter radii
};

const Moon moonTable[4] = {
    {163.8069, 203.4058646, 5.9057},  // Io
    {358.4140, 101.2916335, 9.3966},  // Europa
    {5.7176, 50.2345180, 14.9883},    // Ganymede
    {224.8092, 21.4879800, 26.3627},  // Callisto
};
} // namespace

void GalileanMoons::place(double d, const Vector& jupiter, const Vector& pole, Vector moons[4])
{
    // Jupiter's mean anomaly and the long-period term of its orbit
    // (Meeus 44: V, N, B), which the angles are counted against.
    const double v = 172.74 + 0.00111588 * d;
    const double n = 20.020 + 0.0830853 * d + 0.329 * sind(v);
    const double b = 5.555 * sind(n) + 0.168 * sind(2.0 * n);
    // The perturbations of Ganymede and Callisto by the Sun (G, H).
    const double g = 331.18 + 50.310482 * d;
    const double h = 87.45 + 21.569231 * d;

    double u[4], r[4];
    for (int i = 0; i < 4; ++i)
        u[i] = moonTable[i].angle0 + moonTable[i].rate * d - b;
    const double u12 = 2.0 * (u[0] - u[1]), u23 = 2.0 * (u[1] - u[2]);
    u[0] += 0.473 * sind(u12);
    u[1] += 1.065 * sind(u23);
    u[2] += 0.165 * sind(g);
    u[3] += 0.843 * sind(h);
    r[0] = moonTable[0].radius - 0.0244 * cosd(u12);
    r[1] = moonTable[1].radius - 0.0882 * cosd(u23);
    r[2] = moonTable[2].radius - 0.0216 * cosd(g);
    r[3] = moonTable[3].radius - 0.1939 * cosd(h);

    // The angles run in Jupiter's equator, eastwards about its pole, from
    // the conjunction on the Sun's side (u 0: the moon between Jupiter and
    // the Sun, as Meeus' X = r sin u, positive to the west, has it).
    const Vector p = pole.unit();
    const Vector sunward = (jupiter * -1.0 - p * (jupiter * -1.0).dot(p)).unit();
    const Vector ahead = p.cross(sunward);
    for (int i = 0; i < 4; ++i)
        moons[i] = (sunward * cosd(u[i]) + ahead * sind(u[i])) * (r[i] * jupiterRadius);
}

} // namespace Sky
