// RunFolder: the folder the program runs in.
//
// Everything the program reads and writes is named relative to the working
// directory ("config.txt", "log.txt", "textures//earth.bmp"). A working
// directory that holds textures/, shaders/ and models/ is used as it is,
// unless it is the installed data.
// Otherwise the data is looked for beside the program (the installed
// layout, then a build tree's run folder), and the program runs in a
// per-user folder under the XDG data home whose textures/, shaders/ and
// models/ are symbolic links to that read-only data.
#pragma once

#include <string>
#include <vector>

class RunFolder
{
public:
    struct Places
    {
        std::string workingDir;
        std::string programDir;  // the folder holding the executable
        std::string dataOption;  // --data, or empty
        std::string xdgDataHome; // $XDG_DATA_HOME, or empty
        std::string home;        // $HOME, or empty
    };

    // The places of this process: its working directory, /proc/self/exe,
    // the environment (and the password database when HOME is unset).
    static Places ofThisProcess(const std::string& dataOption);

    explicit RunFolder(const Places& where) : places(where) {}

    // Chooses the data and, when it is not the working directory, makes
    // the per-user folder reach it. False, with problem() saying why, when
    // there is no data. When the per-user folder cannot be made or linked,
    // the folder is the data itself, shared() is true and problem() says
    // why.
    bool prepare();
    // The folder to run in, after a successful prepare().
    const std::string& path() const { return runPath; }
    // prepare(), then make that folder the working directory.
    bool enter();
    const std::string& problem() const { return fault; }
    // Running in the data itself, which is not ours to write to: the log
    // goes to standard error only, the configuration keeps its defaults and
    // screenshots go to a temporary folder.
    bool isShared() const { return shared; }

    // The folders looked in for data, in order.
    std::vector<std::string> candidates() const;
    static bool holdsData(const std::string& dir);
    // $XDG_DATA_HOME/velmora, or ~/.local/share/velmora.
    std::string userFolder() const;
    // A new folder of this process's own under $TMPDIR (or /tmp), for
    // files a shared run still makes; "" if none can be made.
    static std::string makeTemporaryFolder();

private:
    bool linkData(const std::string& dataDir, const std::string& folder);
    // Whether dir is where an installation keeps the data, beside this
    // program.
    bool isInstalledData(const std::string& dir) const;

    Places places;
    std::string runPath;
    std::string fault;
    bool shared = false;
};
