// Config: the process-wide key/value store and the config.txt format.
//
// Defaults go in first (setDefaults); config.txt may then only change keys
// the store already holds. reshape() writes the live window size back, so
// readers after start-up see the window, not the file.
#pragma once

#include <ace/Thread_Mutex.h>

#include <cstddef>
#include <map>
#include <string>

class Config
{
public:
    static Config& instance();

    bool set(const std::string& key, const std::string& value);
    bool update(const std::string& key, const std::string& value);
    std::string get(const std::string& key) const;
    // Leaves target untouched when the key is absent, holds no number, or
    // the number does not fit: every caller zeroes target first.
    void getValue(const std::string& key, int& target) const;

    // Three short lines make a configuration; a file larger than this is
    // refused as unreadable, and the defaults stay.
    static const std::size_t maxFileBytes = 64 * 1024;

    bool load(const std::string& fileName);
    bool parse(const std::string& text);

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

private:
    Config() = default;

    std::map<std::string, std::string> entries;
    bool loaded = false;
};

// Stores "res_x" = "800", "res_y" = "600", "winmode" = "Window".
void setDefaults();

// Plain decimal text of an integer, as stream formatting writes it.
std::string toString(int value);
