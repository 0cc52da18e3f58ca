#pragma once

#include <functional>

// How far a long piece of work is: done of total steps.
using WorkProgress = std::function<void(int done, int total)>;
using LongWork = std::function<void(const WorkProgress &progress)>;

// Runs a piece of work that may take long (hundreds of files synced to disk)
// and returns once it is done. The work touches only the files and the values
// it was given, so a runner may run it on another thread.
using LongWorkRunner = std::function<void(const LongWork &work)>;

// Runs the work here and now.
inline void RunInPlace(const LongWork &work)
{
    work([](int, int) {});
}
