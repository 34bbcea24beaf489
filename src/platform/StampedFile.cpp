// StampedFile: O_EXCL does the "never replace"; the suffix walks on past
// names that are taken, for a while.
#include "platform/StampedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Names tried for one second before giving up.
const int maxSuffix = 1000;
} // namespace

std::string StampedFile::name(const std::string& prefix, std::time_t when, int suffix,
                              const std::string& extension)
{
    std::tm local = {};
    localtime_r(&when, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "-%Y-%m-%d-%H-%M-%S", &local);
    std::string result = prefix + stamp;
    if (suffix > 1)
        result += "-" + std::to_string(suffix);
    return result + extension;
}

int StampedFile::create(const std::string& folder, const std::string& prefix,
                        const std::string& extension, std::time_t when, std::string& path,
                        std::string& error)
{
    for (int suffix = 1; suffix <= maxSuffix; ++suffix)
    {
        path = folder + "/" + name(prefix, when, suffix, extension);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        if (errno == EEXIST)
            continue;
        error = path + ": " + std::strerror(errno);
        path.clear();
        return -1;
    }
    error = "no free file name in " + folder;
    path.clear();
    return -1;
}
