// Report: the figures as Markdown tables, with the targets met or not.
#pragma once

#include "Options.h"
#include "Samples.h"

void printReport(const Options& options, const Samples& samples);
