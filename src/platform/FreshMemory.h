// FreshMemory: start-up's heap, made resident in bulk before it is used.
//
// On the virtual machines Velmora runs on, the first touch of a fresh page
// costs about 12 microseconds (a trap to the host for every 4 KiB). Asking
// the kernel to make a whole range resident at once costs a fourteenth of
// that, and the program's first write to such a page then about half of
// it; memory that was written once and given back to the heap costs
// nothing again. Start-up writes some 140 MB of fresh memory (texture
// files read, the driver's copies of them and their mipmaps, the render
// targets), so faulting it page by page was almost half of the time to the
// first frame. Between begin() and end() the allocator keeps every block
// on its heap and never gives memory back, and prepare(bytes) makes the
// next bytes the heap hands out resident in one call.
#pragma once

#include <cstddef>

class FreshMemory
{
public:
    // Fresh memory that opening the window with its driver, and the first
    // frame with the driver's compiles of its pipelines, write (resident
    // anonymous memory before and after each, measured on llvmpipe).
    static constexpr std::size_t windowBytes = std::size_t(16) << 20;
    static constexpr std::size_t firstFrameBytes = std::size_t(16) << 20;

    // Large blocks come from the heap and freed memory stays there, so a
    // prepared range is what the next allocations are carved from.
    static void begin();
    // The next `bytes` the heap hands out are resident: a block of that
    // size is taken, made resident in one call and given back. Outside
    // begin()/end() it does nothing.
    static void prepare(std::size_t bytes);
    // Back to the allocator's usual limits; what start-up prepared but did
    // not use goes back to the system, except `keep` bytes at the heap's top
    // for what comes right after.
    static void end(std::size_t keep = 0);
    // Whole free pages anywhere in the heap go back to the system. For
    // after a large set of blocks is freed whose replacements will not
    // fit into the holes they leave; nothing while start-up still carves
    // its prepared ranges.
    static void giveBackFreed();

private:
    static bool active;
};
