// ProcessMemory: this process's memory, as the tests judge it and the
// benchmark reports it.
#pragma once

// A "Vm..." line of /proc/self/status in KiB ("VmRSS:" resident now,
// "VmHWM:" its peak); 0 where it cannot be read.
long statusKiB(const char* field);

// The allocator's blocks in use, from the heap and mapped on their own, in
// bytes: the same for a block whether its pages are resident or not.
double heapInUseBytes();
