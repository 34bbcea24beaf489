// RowWorkers: runs a per-row job on every core. Each row is computed from
// its own coordinates only, so the result does not depend on which thread
// took which row.
#pragma once

#include <functional>

class RowWorkers
{
public:
    // Threads to use: the hardware's count, or VELMORA_ASSETGEN_THREADS.
    static int threadCount();
    static void forRows(int rows, const std::function<void(int row)>& job);
};
