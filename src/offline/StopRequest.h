// StopRequest: Ctrl+C (SIGINT) or SIGTERM as a request to stop, asked for
// between frames, so a render ends cleanly with a file that plays. The two
// signals are held back from the moment this exists; make it before any
// thread starts (the GL driver and the encoder start their own), which
// then hold them back as well.
#pragma once

#include <csignal>

namespace Flight
{

class StopRequest
{
public:
    StopRequest();  // holds SIGINT and SIGTERM back
    ~StopRequest(); // lets them through again as before
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // True once either signal has come; never blocks.
    bool asked();
    // The signal that asked, or 0.
    int signal() const { return received; }

private:
    sigset_t stopSignals;
    sigset_t previous;
    int received = 0;
};

} // namespace Flight
