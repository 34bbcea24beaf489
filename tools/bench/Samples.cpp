// Samples: medians over runs; an even count takes the mean of the middle
// two.
#include "Samples.h"

#include "Measure.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

// Gathers figures per key, one entry for each add, and reduces them when asked. Probe lines that
// parse as numbers go through add into values; other values go to texts, which the numeric queries
// don't consult.
void Samples::add(const std::string& key, double value)
{
    values[key].push_back(value);
}

void Samples::addProbeOutput(const std::string& output)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("@ ", 0) != 0)
            continue;
        // The search starts past the "@ ", so "@ swaps 12" gives space 7, key "swaps" and value
        // "12".
        const std::size_t space = line.find(' ', 2);
        if (space == std::string::npos)
            continue;
        const std::string key = line.substr(2, space - 2);
        const std::string value = line.substr(space + 1);
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The whole value must parse: "4.6" is a number, while "4.6 beta" or an empty value is
        // text, replacing any earlier text for that key.
        if (end != value.c_str() && *end == '\0')
            add(key, number);
        else
            texts[key] = value;
    }
}

bool Samples::has(const std::string& key) const
{
    return values.count(key) != 0;
}

double Samples::median(const std::string& key) const
{
    const auto found = values.find(key);
    // An unknown key yields 0.0, just like a measured zero; has() tells them apart.
    if (found == values.end() || found->second.empty())
        return 0.0;
    // Without the ::, the name would find this member instead of the free function.
    return ::median(found->second);
}

double Samples::min(const std::string& key) const
{
    const auto found = values.find(key);
    if (found == values.end() || found->second.empty())
        return 0.0;
    return *std::min_element(found->second.begin(), found->second.end());
}

double Samples::max(const std::string& key) const
{
    const auto found = values.find(key);
    if (found == values.end() || found->second.empty())
        return 0.0;
    return *std::max_element(found->second.begin(), found->second.end());
}

std::size_t Samples::runs(const std::string& key) const
{
    const auto found = values.find(key);
    return found == values.end() ? 0 : found->second.size();
}

std::string Samples::text(const std::string& key) const
{
    const auto found = texts.find(key);
    // A key reported only as numbers also gives "?".
    return found == texts.end() ? std::string("?") : found->second;
}
