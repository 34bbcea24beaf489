// StopRequest: the signals stay pending while blocked and are taken with a
// zero wait; no handler runs, so nothing is shared with one.
#include "offline/StopRequest.h"

#include <pthread.h>
#include <ctime>

namespace Flight
{

StopRequest::StopRequest()
{
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
}

StopRequest::~StopRequest()
{
    // A signal that came after the last question is taken here, so letting
    // it through does not end the process on the way out.
    asked();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool StopRequest::asked()
{
    const timespec noWait = {0, 0};
    for (;;)
    {
        const int taken = sigtimedwait(&stopSignals, nullptr, &noWait);
        if (taken <= 0)
            break;
        received = taken;
    }
    return received != 0;
}

} // namespace Flight
