// Log: one line per message in log.txt, through ACE's logging facility.
//
// The facility owns the file stream and writes every message to standard
// error as well. "NORMAL" messages are written verbatim; any other level
// gets the detailed layout with the caller's file and line.
#pragma once

#include <fstream>
#include <string>

class Log
{
public:
    static Log& instance();
    static void write(const std::string& level, const std::string& message, int line,
                      const std::string& file);

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

private:
    Log();
    ~Log() = default; // the stream belongs to the facility

    std::ofstream* stream = nullptr;
};
