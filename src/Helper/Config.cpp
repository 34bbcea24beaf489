// Config: key/value store. The parser reads CR LF terminated key=value lines
// and stops at the first line it cannot apply; what came before stays.
#include "Helper/Config.h"

#include "platform/FileBytes.h"

#include <ace/Guard_T.h>

#include <sstream>
#include <vector>

namespace
{
ACE_Thread_Mutex configLock;
const char* const lineEnd = "\r\n";
}

Config& Config::instance()
{
    static Config config;
    return config;
}

bool Config::set(const std::string& key, const std::string& value)
{
    return entries.emplace(key, value).second;
}

bool Config::update(const std::string& key, const std::string& value)
{
    auto found = entries.find(key);
    if (found == entries.end())
        return false;
    found->second = value;
    return true;
}

std::string Config::get(const std::string& key) const
{
    auto found = entries.find(key);
    return found == entries.end() ? std::string() : found->second;
}

void Config::getValue(const std::string& key, int& target) const
{
    const std::string text = get(key);
    if (text.empty())
        return;
    std::istringstream stream(text);
    int value = 0;
    // Stream extraction skips leading blanks, reads a sign and digits and
    // fails (leaving us to keep the target) on no digits or on overflow.
    if (stream >> value)
        target = value;
}

bool Config::load(const std::string& fileName)
{
    ACE_Guard<ACE_Thread_Mutex> guard(configLock);

    if (fileName.empty())
        return false;
    if (loaded)
        return true;

    // Binary bytes: the parser needs the CR LF pairs exactly as stored.
    std::vector<unsigned char> bytes;
    if (!GE::FileBytes::read(fileName.c_str(), maxFileBytes, bytes))
        return false;
    bytes.push_back('\0');

    const std::string text(reinterpret_cast<const char*>(bytes.data())); // up to the first NUL
    if (text.empty())
        return false;
    const bool ok = parse(text);
    if (ok)
        loaded = true;
    return ok;
}

bool Config::parse(const std::string& text)
{
    bool ok = false;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t sep = text.find('=', start);
        const std::size_t eol = text.find(lineEnd, start);
        if (sep == start)
            break;
        if (eol != std::string::npos && eol <= sep)
            break; // empty line, or a line without "="
        if (sep == std::string::npos)
            break;

        // A last line without CR LF takes the rest of the text as its value.
        const std::size_t valueEnd = eol == std::string::npos ? text.size() : eol;
        const std::string key = text.substr(start, sep - start);
        const std::string value = text.substr(sep + 1, valueEnd - sep - 1);
        if (key.empty() || value.empty())
        {
            ok = false;
            break;
        }
        if (!update(key, value))
            break;

        start = eol == std::string::npos ? text.size() : eol + 2;
        if (start >= text.size())
            ok = true;
    }
    return ok;
}

void setDefaults()
{
    Config& config = Config::instance();
    config.set("res_x", "800");
    config.set("res_y", "600");
    config.set("winmode", "Window");
}

std::string toString(int value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}
