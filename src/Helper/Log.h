// Log: one line per message in log.txt, through ACE's logging facility.
//
// The facility owns the file stream and writes every message to standard
// error as well. "NORMAL" messages are written verbatim; any other level
// gets the detailed layout with the caller's file and line.
#pragma once

#include <ostream>
#include <string>

class Log
{
public:
    // The first call decides whether log.txt is written at all; without it
    // the lines go to standard error only.
    static Log& instance(bool toFile = true);
    static void write(const std::string& level, const std::string& message, int line,
                      const std::string& file);

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

private:
    explicit Log(bool toFile);
    ~Log() = default; // the stream belongs to the facility

    std::ostream* stream = nullptr;
};
