// RunFolder: finding the data and setting up the per-user folder.
#include "app/RunFolder.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const char* const dataFolders[] = {"textures", "shaders", "models"};

// From the executable's folder to the data, installed and in a build tree;
// the build system derives both from its own layout.
const char* const installedDataFromProgram = VELMORA_INSTALLED_DATA_FROM_PROGRAM;
const char* const buildDataFromProgram = VELMORA_BUILD_DATA_FROM_PROGRAM;

std::string joinAsList(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}
} // namespace

RunFolder::Places RunFolder::ofThisProcess(const std::string& dataOption)
{
    Places where;
    std::error_code error;
    where.workingDir = fs::current_path(error).string();
    where.programDir = fs::read_symlink("/proc/self/exe", error).parent_path().string();
    where.dataOption = dataOption;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"))
        where.xdgDataHome = xdg;
    if (const char* home = std::getenv("HOME"))
        where.home = home;
    if (where.home.empty())
    {
        if (const passwd* user = getpwuid(getuid()))
            where.home = user->pw_dir;
    }
    return where;
}

bool RunFolder::holdsData(const std::string& dir)
{
    std::error_code error;
    for (const char* name : dataFolders)
    {
        if (!fs::is_directory(fs::path(dir) / name, error))
            return false;
    }
    return true;
}

std::vector<std::string> RunFolder::candidates() const
{
    if (!places.dataOption.empty())
        return {(fs::path(places.workingDir) / places.dataOption).lexically_normal().string()};
    std::vector<std::string> dirs;
    if (!places.workingDir.empty())
        dirs.push_back(places.workingDir);
    if (!places.programDir.empty())
    {
        const fs::path program(places.programDir);
        dirs.push_back((program / installedDataFromProgram).lexically_normal().string());
        dirs.push_back((program / buildDataFromProgram).lexically_normal().string());
    }
    return dirs;
}

std::string RunFolder::userFolder() const
{
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (!places.xdgDataHome.empty() && places.xdgDataHome[0] == '/')
        return (fs::path(places.xdgDataHome) / "velmora").string();
    if (places.home.empty())
        return "";
    return (fs::path(places.home) / ".local/share/velmora").string();
}

bool RunFolder::isInstalledData(const std::string& dir) const
{
    if (places.programDir.empty())
        return false;
    std::error_code error;
    return fs::equivalent(fs::path(places.programDir) / installedDataFromProgram, dir, error);
}

bool RunFolder::prepare()
{
    shared = false;
    fault.clear();
    const std::vector<std::string> dirs = candidates();
    std::string dataDir;
    for (const std::string& dir : dirs)
    {
        if (holdsData(dir))
        {
            dataDir = dir;
            break;
        }
    }
    if (dataDir.empty())
    {
        fault = "found no textures/, shaders/ and models/ in " + joinAsList(dirs);
        return false;
    }

    // The installed data is the package's: a log or a configuration left
    // there would outlive the package's removal.
    std::error_code error;
    if (!places.workingDir.empty() && fs::equivalent(dataDir, places.workingDir, error) &&
        !isInstalledData(dataDir))
    {
        runPath = places.workingDir;
        return true;
    }
    // The folder may go away between the checks above and here.
    const fs::path resolved = fs::canonical(dataDir, error);
    if (error)
    {
        fault = "cannot reach " + dataDir + ": " + error.message();
        return false;
    }

    const std::string folder = userFolder();
    if (folder.empty())
        fault = "no per-user folder: neither XDG_DATA_HOME nor HOME is set";
    else
        fs::create_directories(folder, error);
    if (error)
        fault = "cannot make the folder " + folder + ": " + error.message();
    if (fault.empty() && linkData(resolved.string(), folder))
    {
        runPath = folder;
        return true;
    }
    // Nothing needs a folder of its own to show the scene: run from the
    // data with the defaults, writing nothing there.
    runPath = resolved.string();
    shared = true;
    return true;
}

std::string RunFolder::makeTemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/velmora-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "";
    return pattern;
}

bool RunFolder::enter()
{
    if (!prepare())
        return false;
    std::error_code error;
    fs::current_path(runPath, error);
    if (error)
        fault = "cannot enter " + runPath + ": " + error.message();
    return !error;
}

bool RunFolder::linkData(const std::string& dataDir, const std::string& folder)
{
    for (const char* name : dataFolders)
    {
        const fs::path link = fs::path(folder) / name;
        const fs::path target = fs::path(dataDir) / name;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(link, error);
        // A real folder of that name is the user's own data and wins.
        if (fs::exists(status) && !fs::is_symlink(status))
            continue;
        if (fs::is_symlink(status))
        {
            const fs::path current = fs::read_symlink(link, error);
            if (current == target)
                continue;
            // The links this makes point at the folder of the same name in
            // a data folder; any other link to a folder is the user's own.
            const bool made = current.is_absolute() && current.filename() == name &&
                              holdsData(current.parent_path().string());
            if (!made && fs::is_directory(link, error))
                continue;
        }
        // Made beside it and renamed over it, so that a second instance
        // starting at the same moment never sees the link missing.
        const fs::path fresh =
            fs::path(folder) / ("." + std::string(name) + "." + std::to_string(getpid()));
        fs::remove(fresh, error);
        fs::create_directory_symlink(target, fresh, error);
        if (!error)
            fs::rename(fresh, link, error);
        if (error)
        {
            fault = "cannot link " + link.string() + " to " + target.string() + ": " +
                    error.message();
            fs::remove(fresh, error);
            return false;
        }
    }
    return true;
}
