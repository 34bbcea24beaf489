// HiddenFile: the name is placed with an exclusive rename; a file system
// that cannot rename so takes a link instead, which fails the same way.
#include "platform/HiddenFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

HiddenFile::HiddenFile(const std::string& path) : real(path) {}

HiddenFile::~HiddenFile()
{
    remove();
}

std::string HiddenFile::hiddenPrefix(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".part-";
}

int HiddenFile::create(std::string& error)
{
    remove();
    std::string pattern = hiddenPrefix(real) + "XXXXXX";
    std::vector<char> writable(pattern.begin(), pattern.end());
    writable.push_back('\0');
    const int fd = ::mkostemp(writable.data(), O_CLOEXEC);
    if (fd < 0)
    {
        error = real + ": " + std::strerror(errno);
        return -1;
    }
    ::fchmod(fd, 0644);
    hidden = writable.data();
    made = true;
    return fd;
}

bool HiddenFile::place(std::string& error)
{
    if (!made)
    {
        error = real + ": nothing written";
        return false;
    }
    if (!moveWithoutReplacing(hidden, real, error))
        return false;
    made = false;
    return true;
}

bool HiddenFile::moveWithoutReplacing(const std::string& from, const std::string& to,
                                      std::string& error)
{
    int moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS) &&
        (moved = ::link(from.c_str(), to.c_str())) == 0)
        ::unlink(from.c_str());
    if (moved != 0)
    {
        error = to + ": " + (errno == EEXIST ? std::string("already exists")
                                             : std::string(std::strerror(errno)));
        return false;
    }
    return true;
}

void HiddenFile::remove()
{
    if (made)
        ::unlink(hidden.c_str());
    made = false;
}
