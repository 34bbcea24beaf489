// HostTime: the machine's processor time by kind, from /proc/stat, so a
// report can say how much of it the host gave to other guests while the
// figures were taken. A virtual machine's frame rate halves when its
// processors are stolen, with the same drawing.
#pragma once

class HostTime
{
public:
    // The counters now; all zero where /proc/stat cannot be read.
    static HostTime now();

    // Of the processor time between earlier and this reading, the share
    // stolen by the host, in percent; negative when nothing was counted.
    double stolenPercentSince(const HostTime& earlier) const;

private:
    long long counted = 0; // every kind of time, stolen included
    long long stolen = 0;
};
