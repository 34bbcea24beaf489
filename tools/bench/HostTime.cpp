// HostTime: /proc/stat's first line, all processors together.
#include "HostTime.h"

#include <fstream>
#include <sstream>
#include <string>

HostTime HostTime::now()
{
    HostTime reading;
    std::ifstream stat("/proc/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind("cpu ", 0) != 0)
        return reading;
    // user nice system idle iowait irq softirq steal; guest time is
    // already inside user and nice, so it is not added again.
    std::istringstream fields(line.substr(4));
    long long value = 0;
    for (int kind = 0; kind < 8 && fields >> value; ++kind)
    {
        reading.counted += value;
        if (kind == 7)
            reading.stolen = value;
    }
    return reading;
}

double HostTime::stolenPercentSince(const HostTime& earlier) const
{
    const long long span = counted - earlier.counted;
    if (span <= 0)
        return -1.0;
    return 100.0 * static_cast<double>(stolen - earlier.stolen) / static_cast<double>(span);
}
