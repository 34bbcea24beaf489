// RowWorkers: threads take rows from a shared counter, which balances the
// load when rows differ in cost (craters crowd some latitudes).
#include "RowWorkers.h"

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

int RowWorkers::threadCount()
{
    const char* forced = std::getenv("VELMORA_ASSETGEN_THREADS");
    if (forced != nullptr && std::atoi(forced) > 0)
        return std::atoi(forced);
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(hardware);
}

void RowWorkers::forRows(int rows, const std::function<void(int row)>& job)
{
    std::atomic<int> nextRow{0};
    const auto work = [&]() {
        for (int row = nextRow++; row < rows; row = nextRow++)
            job(row);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < threadCount(); ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
}
