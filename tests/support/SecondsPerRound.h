// Wall-clock time of one round of a benchmark body, repeated until `seconds` have passed, so
// that a body and its baseline are each measured over the same stretch of time.
#pragma once

#include <chrono>
#include <cstddef>

template <class Body>
double SecondsPerRound(double seconds, Body body)
{
    using Clock = std::chrono::steady_clock;
    size_t rounds = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        body();
        ++rounds;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed / double(rounds);
}
