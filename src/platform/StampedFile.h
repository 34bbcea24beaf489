// StampedFile: a new file named by the local date and time, never one that
// is already there: "velmora-flight-2026-12-16-08-41-07.flight", and for a
// second one in the same second "...-07-2.flight".
#pragma once

#include <ctime>
#include <string>

class StampedFile
{
public:
    // prefix, the stamp of when, "-suffix" above 1, then extension.
    static std::string name(const std::string& prefix, std::time_t when, int suffix,
                            const std::string& extension);

    // Creates the first free name for when in folder, exclusively. Returns
    // the open descriptor with the path in path, or -1 with the reason in
    // error.
    static int create(const std::string& folder, const std::string& prefix,
                      const std::string& extension, std::time_t when, std::string& path,
                      std::string& error);
};
