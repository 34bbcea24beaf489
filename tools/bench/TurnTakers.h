// TurnTakers: two probes run frame by frame in turn, one while the other
// waits, so a burst of other work on the machine falls on both.
#pragma once

#include "Samples.h"

#include <string>
#include <vector>

// Starts args in each folder, lets them take turns until both end and adds
// each one's figures to its samples. False if either could not start or
// failed.
bool runInTurns(const std::vector<std::string>& args, const std::string& firstDir,
                Samples& firstSamples, const std::string& secondDir, Samples& secondSamples);
