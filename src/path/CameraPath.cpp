// CameraPath: cubic Hermite segments between the knots, with monotone
// slopes (Steffen's limiter) at the knots that do not rest. The views of
// at most four keyframes are needed for one sample.
#include "path/CameraPath.h"

#include <algorithm>
#include <cmath>

namespace CameraPaths
{

namespace
{
double stepsPerSecond(const PathKeyframe& key, bool dated)
{
    if (key.paused)
        return 0.0;
    if (dated)
        return CameraPath::liveFramesPerSecond;
    return CameraPath::liveFramesPerSecond * key.rateSteps / key.rateFrames;
}

// Days of the sky a second of the path.
double daysPerSecond(const PathKeyframe& key)
{
    return key.paused ? 0.0 : key.skyRate / 86400.0;
}

double sign(double value)
{
    return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
}

// The slope at a knot between two segments of lengths h0, h1 and mean
// slopes d0, d1 that keeps each of them monotone.
double limitedSlope(double d0, double d1, double h0, double h1)
{
    const double mean = (d0 * h1 + d1 * h0) / (h0 + h1);
    return (sign(d0) + sign(d1)) *
           std::min({std::fabs(d0), std::fabs(d1), 0.5 * std::fabs(mean)});
}

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double distance(const double a[3], const double b[3])
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot(d, d));
}

// v made a unit less its part along the unit c; false when little is left.
bool across(const double v[3], const double c[3], double out[3])
{
    const double along = dot(v, c);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] - along * c[i];
    const double length = std::sqrt(dot(out, out));
    if (length < 1e-9 * (std::sqrt(dot(v, v)) + 1e-300))
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] /= length;
    return true;
}

// Keeps an eye on the segment's curve from `from` to `to` at least `least`
// from the body's centre. An eye nearer is lifted out to that distance,
// towards the side of the body the straight way between the two passes
// (over the top, by the first keyframe's up, when it runs through the
// centre), so the camera goes round the body instead of into it.
void keepOutside(double eye[3], const double body[3], double least, const double from[3],
                 const double to[3], const double up[3])
{
    const double offset[3] = {eye[0] - body[0], eye[1] - body[1], eye[2] - body[2]};
    const double near = std::sqrt(dot(offset, offset));
    if (!(least > 0.0) || near >= least)
        return;
    double chord[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double chordLength = std::sqrt(dot(chord, chord));
    double side[3] = {0.0, 1.0, 0.0};
    if (chordLength > 0.0)
    {
        for (double& part : chord)
            part /= chordLength;
        const double passes[3] = {(from[0] + to[0]) / 2.0 - body[0], (from[1] + to[1]) / 2.0 - body[1],
                                  (from[2] + to[2]) / 2.0 - body[2]};
        const double axes[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
        if (!across(passes, chord, side) && !across(up, chord, side))
            for (const auto& axis : axes)
                if (across(axis, chord, side))
                    break;
    }
    // Pushed the more the deeper it is, then onto the sphere of `least`:
    // at the sphere itself nothing moves, so the curve stays continuous.
    const double push = least - near;
    double lifted[3];
    for (int i = 0; i < 3; ++i)
        lifted[i] = offset[i] + side[i] * push;
    const double length = std::sqrt(dot(lifted, lifted));
    if (!(length > 0.0))
        return;
    for (int i = 0; i < 3; ++i)
        eye[i] = body[i] + lifted[i] * least / length;
}
} // namespace

CameraPath::CameraPath(const PathRecord& path) : record(path)
{
    double steps = record.startSteps;
    double days = record.startDays;
    for (std::size_t k = 0; k < record.keys.size(); ++k)
    {
        const PathKeyframe& key = record.keys[k];
        keySteps.push_back(steps);
        keyDays.push_back(days);
        if (k + 1 < record.keys.size())
        {
            const double apart = record.keys[k + 1].seconds - key.seconds;
            steps += stepsPerSecond(key, record.dated) * apart;
            days += daysPerSecond(key) * apart;
        }
        const bool ends = k == 0 || k + 1 == record.keys.size();
        knots.push_back({key.seconds, k, ends || key.holds});
        if (key.holds && key.holdSeconds > 0.0)
            knots.push_back({key.seconds + key.holdSeconds, k, true});
    }
}

std::int64_t CameraPath::durationMs() const
{
    // Measured between knots, not keyframes, so a hold on the last keyframe counts: keys at 2 s
    // and 10 s, the last held 3 s, give 11000 ms.
    return static_cast<std::int64_t>(
        std::llround((knots.back().seconds - knots.front().seconds) * 1000.0));
}

std::string CameraPath::check(int bodyCount) const
{
    // viewOf() passes key.body on without a test of its own.
    for (const PathKeyframe& key : record.keys)
        if (key.beside && key.body >= bodyCount)
            return "a keyframe is beside body " + std::to_string(key.body) + ", the scene has " +
                   std::to_string(bodyCount);
    return "";
}

std::size_t CameraPath::keyAt(double seconds) const
{
    const double at = record.keys.front().seconds + seconds;
    std::size_t k = 0;
    while (k + 1 < record.keys.size() && record.keys[k + 1].seconds <= at)
        ++k;
    return k;
}

double CameraPath::stepsAt(double seconds) const
{
    const double at = record.keys.front().seconds + seconds;
    const std::size_t k = keyAt(seconds);
    const double since = std::max(0.0, at - record.keys[k].seconds);
    return keySteps[k] + stepsPerSecond(record.keys[k], record.dated) * since;
}

Flight::SceneInstant CameraPath::instantAt(double seconds) const
{
    Flight::SceneInstant instant;
    instant.steps = stepsAt(seconds);
    if (!record.dated)
    {
        instant.dated = undatedSky(seconds * 1000.0, instant.skyDays);
        return instant;
    }
    const double at = record.keys.front().seconds + seconds;
    const std::size_t k = keyAt(seconds);
    const double since = std::max(0.0, at - record.keys[k].seconds);
    // A date asked for moves the whole path by the same time.
    instant.dated = true;
    instant.skyDays = keyDays[k] + daysPerSecond(record.keys[k]) * since +
                      (skyGiven ? skyStart - record.startDays : 0.0);
    return instant;
}

void CameraPath::viewOf(const PathKeyframe& key, const Flight::SceneInstant& instant,
                        const BodyPosition& bodyAt, double view[viewNumbers]) const
{
    std::copy(key.up, key.up + 3, view + 6);
    if (!key.beside)
    {
        std::copy(key.eye, key.eye + 3, view);
        std::copy(key.centre, key.centre + 3, view + 3);
        return;
    }
    const Flight::Point body = bodyAt(key.body, instant);
    const double at[3] = {body.x, body.y, body.z};
    for (int i = 0; i < 3; ++i)
    {
        view[i] = at[i] + key.direction[i] * key.distance;
        view[3 + i] = at[i];
    }
}

Flight::FlightSample CameraPath::sample(double ms, const BodyPosition& bodyAt) const
{
    const double start = knots.front().seconds;
    const double seconds =
        std::clamp(ms / 1000.0, 0.0, knots.back().seconds - start);
    const double at = start + seconds;
    Flight::FlightSample result;
    result.ms = seconds * 1000.0;
    const Flight::SceneInstant instant = instantAt(seconds);
    result.steps = instant.steps;
    result.dated = instant.dated;
    result.skyDays = instant.skyDays;
    const PathKeyframe& running = record.keys[keyAt(seconds)];
    result.paused = running.paused;
    result.rateSteps = running.rateSteps;
    result.rateFrames = running.rateFrames;
    result.skyRate = record.dated ? running.skyRate : 1.0;

    std::size_t i = 0;
    while (i + 2 < knots.size() && knots[i + 1].seconds <= at)
        ++i;
    // Views of the knots i - 1 to i + 2, as far as there are any.
    double views[4][viewNumbers] = {};
    const std::size_t first = i > 0 ? i - 1 : i;
    const std::size_t last = std::min(i + 2, knots.size() - 1);
    for (std::size_t j = first; j <= last; ++j)
        viewOf(record.keys[knots[j].key], instant, bodyAt, views[j + 1 - i]);

    double mixed[viewNumbers] = {};
    if (knots.size() == 1)
        std::copy(views[1], views[1] + viewNumbers, mixed);
    else
    {
        const double h = knots[i + 1].seconds - knots[i].seconds;
        // The slope at knot j (view slot s) of one coordinate c.
        const auto slope = [&](std::size_t j, int s, int c) {
            if (knots[j].rests || j == 0 || j + 1 >= knots.size())
                return 0.0;
            const double h0 = knots[j].seconds - knots[j - 1].seconds;
            const double h1 = knots[j + 1].seconds - knots[j].seconds;
            const double d0 = (views[s][c] - views[s - 1][c]) / h0;
            const double d1 = (views[s + 1][c] - views[s][c]) / h1;
            return limitedSlope(d0, d1, h0, h1);
        };
        const double u = h > 0.0 ? std::clamp((at - knots[i].seconds) / h, 0.0, 1.0) : 0.0;
        const double u2 = u * u;
        const double u3 = u2 * u;
        const double h00 = 2.0 * u3 - 3.0 * u2 + 1.0;
        const double h10 = u3 - 2.0 * u2 + u;
        const double h01 = -2.0 * u3 + 3.0 * u2;
        const double h11 = u3 - u2;
        for (int c = 0; c < viewNumbers; ++c)
            mixed[c] = h00 * views[1][c] + h10 * h * slope(i, 1, c) + h01 * views[2][c] +
                       h11 * h * slope(i + 1, 2, c);
        // A body either end stands beside: its centre is that end's centre.
        for (int s = 1; s <= 2; ++s)
        {
            if (!record.keys[knots[i + s - 1].key].beside)
                continue;
            const double* body = views[s] + 3;
            const double least = std::min(distance(views[1], body), distance(views[2], body));
            keepOutside(mixed, body, least, views[1], views[2], views[1] + 6);
        }
    }
    // Eye and centre met (two keyframes each looking at the other's eye):
    // the sight of the segment's first view stands for the instant.
    if (distance(mixed, mixed + 3) < 1e-9 * (1.0 + distance(views[1], views[1] + 3)))
        for (int c = 0; c < 3; ++c)
            mixed[3 + c] = mixed[c] + (views[1][3 + c] - views[1][c]);
    result.eye = {static_cast<float>(mixed[0]), static_cast<float>(mixed[1]),
                  static_cast<float>(mixed[2])};
    result.centre = {static_cast<float>(mixed[3]), static_cast<float>(mixed[4]),
                     static_cast<float>(mixed[5])};
    // Two ups half a turn apart meet in no direction on the way: the
    // earlier one stands until the later is nearer.
    const double length =
        std::sqrt(mixed[6] * mixed[6] + mixed[7] * mixed[7] + mixed[8] * mixed[8]);
    const double* up = length > 1e-6 ? mixed + 6 : views[1] + 6;
    const double scale = length > 1e-6 ? length : 1.0;
    result.up = {static_cast<float>(up[0] / scale), static_cast<float>(up[1] / scale),
                 static_cast<float>(up[2] / scale)};
    return result;
}

} // namespace CameraPaths
