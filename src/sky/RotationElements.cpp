// RotationElements: the working group's table, one row a body, with the
// periodic terms of the bodies that have them.
#include "sky/RotationElements.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace Sky
{

namespace
{
const double degree = M_PI / 180.0;
// The obliquity of the J2000 ecliptic, IAU 2006 (84381.406 arcseconds).
const double obliquity = 84381.406 / 3600.0 * degree;

double sind(double a) { return std::sin(a * degree); }
double cosd(double a) { return std::cos(a * degree); }

// Terms added to the pole and W; T in Julian centuries, d in days.
using Periodic = void (*)(double d, double T, double& ra, double& dec, double& w);

void noTerms(double, double, double&, double&, double&) {}

void moonTerms(double d, double T, double& ra, double& dec, double& w)
{
    const double e1 = 125.045 - 0.0529921 * d, e2 = 250.089 - 0.1059842 * d,
                 e3 = 260.008 + 13.0120009 * d, e4 = 176.625 + 13.3407154 * d,
                 e5 = 357.529 + 0.9856003 * d, e6 = 311.589 + 26.4057084 * d,
                 e7 = 134.963 + 13.0649930 * d, e8 = 276.617 + 0.3287146 * d,
                 e9 = 34.226 + 1.7484877 * d, e10 = 15.134 - 0.1589763 * d,
                 e11 = 119.743 + 0.0036096 * d, e12 = 239.961 + 0.1643573 * d,
                 e13 = 25.053 + 12.9590088 * d;
    ra += 0.0031 * T - 3.8787 * sind(e1) - 0.1204 * sind(e2) + 0.0700 * sind(e3)
          - 0.0172 * sind(e4) + 0.0072 * sind(e6) - 0.0052 * sind(e10) + 0.0043 * sind(e13);
    dec += 0.0130 * T + 1.5419 * cosd(e1) + 0.0239 * cosd(e2) - 0.0278 * cosd(e3)
           + 0.0068 * cosd(e4) - 0.0029 * cosd(e6) + 0.0009 * cosd(e7) + 0.0008 * cosd(e10)
           - 0.0009 * cosd(e13);
    w += -1.4e-12 * d * d + 3.5610 * sind(e1) + 0.1208 * sind(e2) - 0.0642 * sind(e3)
         + 0.0158 * sind(e4) + 0.0252 * sind(e5) - 0.0066 * sind(e6) - 0.0047 * sind(e7)
         - 0.0046 * sind(e8) + 0.0028 * sind(e9) + 0.0052 * sind(e10) + 0.0040 * sind(e11)
         + 0.0019 * sind(e12) - 0.0044 * sind(e13);
}

void neptuneTerms(double, double T, double& ra, double& dec, double& w)
{
    const double n = 357.85 + 52.316 * T;
    ra += 0.70 * sind(n);
    dec += -0.51 * cosd(n);
    w += -0.48 * sind(n);
}

// The Galilean satellites' terms share Jupiter's J3 to J8.
struct Jovian
{
    double j3, j4, j5, j6, j7, j8;
    explicit Jovian(double T)
        : j3(283.90 + 4850.7 * T), j4(355.80 + 1191.3 * T), j5(119.90 + 262.1 * T),
          j6(229.80 + 64.3 * T), j7(352.25 + 2382.6 * T), j8(113.35 + 6070.0 * T)
    {
    }
};

void ioTerms(double, double T, double& ra, double& dec, double& w)
{
    const Jovian j(T);
    ra += 0.094 * sind(j.j3) + 0.024 * sind(j.j4);
    dec += 0.040 * cosd(j.j3) + 0.011 * cosd(j.j4);
    w += -0.085 * sind(j.j3) - 0.022 * sind(j.j4);
}

void europaTerms(double, double T, double& ra, double& dec, double& w)
{
    const Jovian j(T);
    ra += 1.086 * sind(j.j4) + 0.060 * sind(j.j5) + 0.015 * sind(j.j6) + 0.009 * sind(j.j7);
    dec += 0.468 * cosd(j.j4) + 0.026 * cosd(j.j5) + 0.007 * cosd(j.j6) + 0.002 * cosd(j.j7);
    w += -0.980 * sind(j.j4) - 0.054 * sind(j.j5) - 0.014 * sind(j.j6) - 0.008 * sind(j.j7);
}

void ganymedeTerms(double, double T, double& ra, double& dec, double& w)
{
    const Jovian j(T);
    ra += -0.037 * sind(j.j4) + 0.431 * sind(j.j5) + 0.091 * sind(j.j6);
    dec += -0.016 * cosd(j.j4) + 0.186 * cosd(j.j5) + 0.039 * cosd(j.j6);
    w += 0.033 * sind(j.j4) - 0.389 * sind(j.j5) - 0.082 * sind(j.j6);
}

void callistoTerms(double, double T, double& ra, double& dec, double& w)
{
    const Jovian j(T);
    ra += -0.068 * sind(j.j5) + 0.590 * sind(j.j6) + 0.010 * sind(j.j8);
    dec += -0.029 * cosd(j.j5) + 0.254 * cosd(j.j6) - 0.004 * cosd(j.j8);
    w += 0.061 * sind(j.j5) - 0.533 * sind(j.j6) - 0.009 * sind(j.j8);
}

struct Row
{
    double ra0, raT;    // pole's right ascension: degrees, degrees a century
    double dec0, decT;  // pole's declination
    double w0, wDay;    // prime meridian: degrees, degrees a day
    Periodic terms;
};

// In the order of Body. Mercury's, Mars's and Jupiter's small periodic
// terms of the 2018 report (under 0.01 degree) are left out; Pluto's
// pole is the positive one of the 2018 report.
const Row rows[bodyCount] = {
    {286.13, 0.0, 63.87, 0.0, 84.176, 14.1844000, noTerms},                 // Sun
    {281.0097, -0.0328, 61.4143, -0.0049, 329.5469, 6.1385025, noTerms},    // Mercury
    {272.76, 0.0, 67.16, 0.0, 160.20, -1.4813688, noTerms},                 // Venus
    {0.00, -0.641, 90.00, -0.557, 190.147, 360.9856235, noTerms},           // Earth
    {317.68143, -0.1061, 52.88650, -0.0609, 176.630, 350.89198226, noTerms}, // Mars
    {268.056595, -0.006499, 64.495303, 0.002413, 284.95, 870.5360000, noTerms}, // Jupiter
    {40.589, -0.036, 83.537, -0.004, 38.90, 810.7939024, noTerms},          // Saturn
    {257.311, 0.0, -15.175, 0.0, 203.81, -501.1600928, noTerms},            // Uranus
    {299.36, 0.0, 43.46, 0.0, 249.978, 541.1397757, neptuneTerms},          // Neptune
    {132.993, 0.0, -6.163, 0.0, 302.695, 56.3625225, noTerms},              // Pluto
    {269.9949, 0.0, 66.5392, 0.0, 38.3213, 13.17635815, moonTerms},         // Moon
    {268.05, -0.009, 64.50, 0.003, 200.39, 203.4889538, ioTerms},           // Io
    {268.08, -0.009, 64.51, 0.003, 36.022, 101.3747235, europaTerms},       // Europa
    {268.20, -0.009, 64.57, 0.003, 44.064, 50.3176081, ganymedeTerms},      // Ganymede
    {268.72, -0.009, 64.83, 0.003, 259.51, 21.5710715, callistoTerms},      // Callisto
};

Orientation earth(const SkyTime& time)
{
    const double tt = time.terrestrialDays();
    double precession[3][3];
    eraPmat06(ERFA_DJ00, tt, precession);
    const double sidereal = eraGmst06(ERFA_DJ00, time.universalDays(), ERFA_DJ00, tt);
    double pole[3] = {0.0, 0.0, 1.0};
    double meridian[3] = {std::cos(sidereal), std::sin(sidereal), 0.0};
    double p[3], m[3];
    eraTrxp(precession, pole, p);
    eraTrxp(precession, meridian, m);
    return {RotationElements::fromEquator({p[0], p[1], p[2]}),
            RotationElements::fromEquator({m[0], m[1], m[2]})};
}
} // namespace

void RotationElements::elements(Body body, double days, double& ra, double& dec, double& w)
{
    const Row& row = rows[static_cast<int>(body)];
    const double T = days / 36525.0;
    ra = row.ra0 + row.raT * T;
    dec = row.dec0 + row.decT * T;
    w = row.w0 + row.wDay * days;
    row.terms(days, T, ra, dec, w);
    w = std::fmod(w, 360.0);
    if (w < 0.0)
        w += 360.0;
}

Orientation RotationElements::of(Body body, const SkyTime& time)
{
    if (body == Body::Earth)
        return earth(time);
    double ra = 0.0, dec = 0.0, w = 0.0;
    elements(body, time.terrestrialDays(), ra, dec, w);
    // W runs along the body's equator from its ascending node on the ICRF
    // equator, which lies 90 degrees of right ascension past the pole's.
    const Vector pole = Vector::spherical(ra, dec, 1.0);
    const Vector node = {-sind(ra), cosd(ra), 0.0};
    const Vector meridian = node * cosd(w) + pole.cross(node) * sind(w);
    return {fromEquator(pole), fromEquator(meridian)};
}

Vector RotationElements::fromEquator(const Vector& e)
{
    const double c = std::cos(obliquity), s = std::sin(obliquity);
    return {e.x, c * e.y + s * e.z, -s * e.y + c * e.z};
}

Vector RotationElements::toEquator(const Vector& e)
{
    const double c = std::cos(obliquity), s = std::sin(obliquity);
    return {e.x, c * e.y - s * e.z, s * e.y + c * e.z};
}

} // namespace Sky
