// TimeControl: the rate ladder and the frame counting for rates below 1.
#include "gengine/engine/TimeControl.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Rung
{
    int steps;  // body steps...
    int frames; // ...every this many frames
    const char* label;
};

// Ordered from slowest to fastest, since slower() and faster() move one index at a time.
// normalRung is the index of the 1-to-1 entry and must follow it if rungs are added below.
const Rung ladder[] = {
    {1, 4, "¼"}, {1, 2, "½"}, {1, 1, "1"},   {2, 1, "2"},   {5, 1, "5"},
    {10, 1, "10"}, {20, 1, "20"}, {50, 1, "50"}, {100, 1, "100"},
};
const int rungCount = static_cast<int>(sizeof(ladder) / sizeof(ladder[0]));
const int normalRung = 2;
} // namespace

TimeControl::TimeControl() : rung(normalRung) {}

// At ¼ three calls return 0 and the fourth returns 1; at ×5 every call returns 5. A pause returns
// before the count, so a partly waited step resumes where it stopped. A second call in one frame
// would count that frame twice.
int TimeControl::stepsThisFrame()
{
    if (paused)
        return 0;
    // The sky's clock sets the pace; the counters only drift the shaders.
    if (sky != nullptr)
    {
        ++stepsTaken;
        return 1;
    }
    const Rung& current = ladder[rung];
    if (++framesWaited < current.frames)
        return 0;
    framesWaited = 0;
    stepsTaken += static_cast<std::uint64_t>(current.steps);
    return current.steps;
}

// With 10 steps taken and 2 of 4 frames waited at ¼, this gives 10.5.
double TimeControl::sceneSteps() const
{
    return static_cast<double>(stepsTaken) +
           static_cast<double>(framesWaited) / ladder[rung].frames;
}

void TimeControl::continueFrom(double steps)
{
    // Negative input becomes 0 before the unsigned cast, and a fraction is dropped: 12.7 goes on
    // from 12.
    const double whole = std::floor(std::max(0.0, steps));
    stepsTaken = static_cast<std::uint64_t>(whole);
    framesWaited = 0;
}

void TimeControl::setRung(int newRung)
{
    // Past either end of the ladder the rate stays as it is, and the frames already waited are
    // kept.
    if (newRung < 0 || newRung >= rungCount)
        return;
    rung = newRung;
    // A new rate counts its frames afresh.
    framesWaited = 0;
}

void TimeControl::slower()
{
    if (sky != nullptr)
        sky->slower();
    else
        setRung(rung - 1);
}

void TimeControl::faster()
{
    if (sky != nullptr)
        sky->faster();
    else
        setRung(rung + 1);
}

void TimeControl::normal()
{
    if (sky != nullptr)
        sky->normal();
    else
        setRung(normalRung);
}

// Nothing here sets sky back to null, so from the first call on the rate keys act on its clock and
// the rung stays where it was.
void TimeControl::showSky(const Sky::SkyTime& at)
{
    if (sky == nullptr)
        sky = std::make_unique<SkyClock>(at);
    sky->setTime(at);
    sky->normal();
    paused = false;
}

void TimeControl::followSky(const Sky::SkyTime& at, int nowMs)
{
    if (sky == nullptr)
        sky = std::make_unique<SkyClock>(at);
    sky->setTime(at);
    // Ticked as paused whatever the pause here says; unlike showSky, this leaves the pause alone
    // and does not call normal().
    sky->tick(nowMs, true);
}

void TimeControl::runSky(int nowMs)
{
    // The clock is ticked during a pause too, with the pause passed along, so it is still given
    // each frame's time.
    if (sky != nullptr)
        sky->tick(nowMs, paused);
}

std::string TimeControl::describe() const
{
    if (paused)
        return "paused";
    return rateText();
}

std::string TimeControl::rateText() const
{
    if (sky != nullptr)
        return sky->rateText();
    return std::string("×") + ladder[rung].label;
}

// Only an exact pair finds its label: 1 and 2 give "×½", while 2 and 4 give "×2/4".
std::string TimeControl::rateText(int steps, int frames)
{
    for (const Rung& known : ladder)
        if (known.steps == steps && known.frames == frames)
            return std::string("×") + known.label;
    if (frames <= 1)
        return "×" + std::to_string(steps);
    return "×" + std::to_string(steps) + "/" + std::to_string(frames);
}

// The ladder's rate even while a sky is shown, whose own rate is told by rateText().
int TimeControl::rateSteps() const
{
    return ladder[rung].steps;
}

int TimeControl::rateFrames() const
{
    return ladder[rung].frames;
}
