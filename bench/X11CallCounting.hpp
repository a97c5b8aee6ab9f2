#pragma once

// What the X11 press benchmark counts besides wall time, for the program and the bare switcher
// alike: the requests sent and the replies waited for on chosen connections (libxcb's reply waits
// are interposed), the socket system calls made in chosen stretches (polls, reads and writes,
// interposed over the C library's), and the calling thread's CPU time, kernel time, sleeps and page
// faults over chosen stretches.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace torvane::bench {

// Counts the socket calls made on any thread while it lives.
class CountedCalls {
public:
    CountedCalls();
    ~CountedCalls();
    CountedCalls(const CountedCalls&) = delete;
    CountedCalls& operator=(const CountedCalls&) = delete;
};

void resetCalls();
// The calls of each kind counted since `resetCalls`, a press each, as `prefix` + "Polls", "Reads", "Writes".
void reportCalls(benchmark::State& state, const std::string& prefix);

// Counts the requests and the reply waits of up to two connections while it lives.
class RoundTripCount {
public:
    explicit RoundTripCount(std::initializer_list<xcb_connection_t*> counted);
    ~RoundTripCount();
    RoundTripCount(const RoundTripCount&) = delete;
    RoundTripCount& operator=(const RoundTripCount&) = delete;
    // Stops counting; "roundTrips" and "requests" a press.
    void report(benchmark::State& state) const;

private:
    // Each connection with the sequence number its next request had when counting began.
    std::vector<std::pair<xcb_connection_t*, std::uint32_t>> connections_;
};

// The calling thread's CPU time, kernel time, sleeps and page faults, added up over stretches.
struct ThreadUsageTotals {
    struct Mark {
        std::chrono::nanoseconds cpu{0};
        std::chrono::microseconds system{0};
        long sleeps = 0;
        long pageFaults = 0;
    };
    // The thread's usage so far, where a stretch starts.
    static Mark now();
    // Adds what the thread spent since `start`; answers the CPU time of that stretch.
    std::chrono::nanoseconds addSince(const Mark& start);
    // A press each, as `prefix` + "CpuMs", "SystemMs", "Sleeps", "PageFaults".
    void report(benchmark::State& state, const std::string& prefix) const;

    std::chrono::nanoseconds cpu{0};
    std::chrono::microseconds system{0};
    long sleeps = 0;
    long pageFaults = 0;
};

// The median of per-press times in milliseconds: a press the virtual machine or the window manager
// held up for a moment moves the mean of a dozen presses far more than it moves this.
double medianMs(std::vector<std::chrono::nanoseconds> times);

}  // namespace torvane::bench
