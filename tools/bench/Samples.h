// Samples: the figures the measured processes report, one value per key
// and run, summarised as median and range over the runs.
#pragma once

#include <map>
#include <string>
#include <vector>

class Samples
{
public:
    void add(const std::string& key, double value);
    // Takes every "@ key value" line of a probe's output; text values
    // (renderer name, version) are kept as text.
    void addProbeOutput(const std::string& output);

    bool has(const std::string& key) const;
    double median(const std::string& key) const;
    double min(const std::string& key) const;
    double max(const std::string& key) const;
    std::size_t runs(const std::string& key) const;
    std::string text(const std::string& key) const;

private:
    std::map<std::string, std::vector<double>> values;
    std::map<std::string, std::string> texts;
};
