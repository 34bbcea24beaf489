// CameraFlight: eye and aim eased between two poses, the aim turning first.
#include "jump/CameraFlight.h"

#include <algorithm>
#include <cmath>

namespace GE
{

namespace
{
const int shortestMs = 1000;
const int longestMs = 1500;
// A way this long or longer takes the longest time; the scene is about
// 15000 units across.
const double longWay = 8000.0;
// The aim has turned to the body when the eye has covered this share of
// the time, so the viewer sees where the flight goes.
const double turnShare = 0.6;

double distanceBetween(const float a[3], const float b[3])
{
    const double dx = static_cast<double>(a[0]) - b[0];
    const double dy = static_cast<double>(a[1]) - b[1];
    const double dz = static_cast<double>(a[2]) - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float mix(float a, float b, double t)
{
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

struct Direction
{
    double v[3];
    double length;
};

Direction direction(const float from[3], const float to[3])
{
    Direction d = {{static_cast<double>(to[0]) - from[0], static_cast<double>(to[1]) - from[1],
                    static_cast<double>(to[2]) - from[2]},
                   0.0};
    d.length = std::sqrt(d.v[0] * d.v[0] + d.v[1] * d.v[1] + d.v[2] * d.v[2]);
    for (double& component : d.v)
        component = d.length > 0.0 ? component / d.length : 0.0;
    return d;
}

// The unit direction a share s of the way round from a to b along the
// great circle; half way round it turns about the vertical.
void turnBetween(const double a[3], const double b[3], double s, double out[3])
{
    const double cosine = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0);
    const double angle = std::acos(cosine);
    if (angle < 1e-9)
    {
        std::copy(b, b + 3, out);
        return;
    }
    double towards[3] = {b[0], b[1], b[2]};
    if (std::sin(angle) < 1e-6)
    {
        // Straight behind: any way round will do; go round level, or
        // over the top when looking straight up or down.
        towards[0] = -a[2];
        towards[1] = 0.0;
        towards[2] = a[0];
        if (std::fabs(towards[0]) + std::fabs(towards[2]) < 1e-9)
            towards[1] = 1.0;
        const double length = std::sqrt(towards[0] * towards[0] + towards[1] * towards[1] +
                                        towards[2] * towards[2]);
        for (double& component : towards)
            component /= length;
        const double turned = s * angle;
        for (int i = 0; i < 3; ++i)
            out[i] = a[i] * std::cos(turned) + towards[i] * std::sin(turned);
        return;
    }
    const double wa = std::sin((1.0 - s) * angle) / std::sin(angle);
    const double wb = std::sin(s * angle) / std::sin(angle);
    for (int i = 0; i < 3; ++i)
        out[i] = wa * a[i] + wb * towards[i];
}
} // namespace

double CameraFlight::ease(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * t * (t * (6.0 * t - 15.0) + 10.0);
}

int CameraFlight::durationFor(const ViewPose& from, const ViewPose& to)
{
    const double way = std::min(distanceBetween(from.eye, to.eye) / longWay, 1.0);
    return shortestMs + static_cast<int>(std::lround((longestMs - shortestMs) * std::sqrt(way)));
}

void CameraFlight::start(const ViewPose& from, const ViewPose& to, int target, int nowMs)
{
    start_ = from;
    startMs = nowMs;
    duration = durationFor(from, to);
    targetIndex = target;
    flying = true;
}

ViewPose CameraFlight::poseAt(const ViewPose& to, int nowMs)
{
    if (!flying)
        return to;
    const double t = static_cast<double>(nowMs - startMs) / duration;
    if (t >= 1.0)
    {
        flying = false;
        return to;
    }
    const double move = ease(t);
    ViewPose pose = {};
    for (int i = 0; i < 3; ++i)
        pose.eye[i] = mix(start_.eye[i], to.eye[i], move);
    // The view turns from the way it looked at the start towards the body,
    // seen from where the eye has got to, and looks at the body itself once
    // the turn is done.
    const Direction before = direction(start_.eye, start_.centre);
    const Direction after = direction(pose.eye, to.centre);
    const double turn = ease(t / turnShare);
    double aim[3] = {};
    turnBetween(before.v, after.v, turn, aim);
    const double reach = before.length + (after.length - before.length) * turn;
    for (int i = 0; i < 3; ++i)
        pose.centre[i] = static_cast<float>(pose.eye[i] + aim[i] * reach);
    return pose;
}

} // namespace GE
