// Options: the command line, in pairs of option and value.
#include "Options.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Reads the command line two arguments at a time and lets each value overwrite the default its
// Options field came with. A size list goes through parseSizes, which replaces the default sizes
// as a whole. The lower bounds on the numbers are checked once, after the last pair.
bool parseSizes(const std::string& text, std::vector<Size>& sizes)
{
    sizes.clear();
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ','))
    {
        Size size = {0, 0};
        if (std::sscanf(item.c_str(), "%dx%d", &size.width, &size.height) != 2 ||
            size.width < 2 || size.height < 2 || size.width > 4096 || size.height > 4096)
            return false;
        sizes.push_back(size);
    }
    return !sizes.empty();
}

} // namespace

bool parse(int argc, char** argv, Options& options)
{
    // Stopping at i + 1 < argc keeps argv[i + 1] a real argument; an option left without its value
    // is caught by the parity test below.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--reps")
            options.reps = std::atoi(value.c_str());
        else if (arg == "--frames")
            options.frames = std::atoi(value.c_str());
        else if (arg == "--settle")
            options.settle = std::atoi(value.c_str());
        else if (arg == "--gen-reps")
            options.genReps = std::atoi(value.c_str());
        else if (arg == "--sizes")
        {
            if (!parseSizes(value, options.sizes))
                return false;
        }
        else if (arg == "--only")
            options.only = value;
        else if (arg == "--shaders")
            options.shaders = fs::absolute(value).string();
        else
            return false;
    }
    // argc counts the program name, so whole pairs make it odd: "--reps 5" gives 3. A word in
    // place of a number becomes 0 in atoi, which reps and frames refuse.
    return argc % 2 == 1 && options.reps >= 1 && options.frames >= 1 && options.settle >= 0 &&
           options.genReps >= 0;
}

bool wanted(const Options& options, const char* part)
{
    return options.only.empty() || options.only == part;
}
