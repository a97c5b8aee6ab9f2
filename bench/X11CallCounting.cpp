/*
 * Measures what a benchmark iteration costs in X11 round trips, socket system calls and thread
 * time, and writes the averages into the benchmark's counters. The wrappers below take the place
 * of libxcb's reply waits and five C library calls: they note the call in process-wide atomics,
 * then pass it on unchanged. A RoundTripCount chooses the connections whose waits count, and a
 * living CountedCalls switches the socket counts on. As those atomics are shared, two measurements
 * of the same kind must not overlap. ThreadUsageTotals stands apart from them and sums differences
 * between marks taken around a stretch of work.
 */
#include "X11CallCounting.hpp"

#include <dlfcn.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace torvane::bench::x11_call_counting {

// The connections whose waits are counted, and their number.
std::atomic<xcb_connection_t*> countedConnection{nullptr};
std::atomic<xcb_connection_t*> secondCountedConnection{nullptr};
std::atomic<std::uint64_t> roundTrips{0};

// The socket system calls made while `countingCalls` holds, by kind.
enum class CallKind : std::size_t { poll, read, write };
std::atomic<bool> countingCalls{false};
// Indexed by the value of CallKind, so the size must grow with that enum.
std::array<std::atomic<std::uint64_t>, 3> calls{};

// The wrappers call this on whichever thread makes the system call, hence the atomics. Relaxed
// order is enough because the counts guard no other data.
void noteCall(CallKind kind) {
    if (countingCalls.load(std::memory_order_relaxed)) calls[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
}

// The next library's definition of a function the executable also defines.
template <typename Function>
Function* next(const char* name) {
    // RTLD_NEXT starts the search after the object that holds this code. A plain lookup could find
    // the wrapper itself, which would then call itself without end.
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

// Counts calls to wait, not time spent blocked: a reply that has already arrived still adds one.
void noteWait(xcb_connection_t* connection) {
    if (connection == countedConnection.load(std::memory_order_relaxed) ||
        connection == secondCountedConnection.load(std::memory_order_relaxed)) {
        roundTrips.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace torvane::bench::x11_call_counting

namespace counting = torvane::bench::x11_call_counting;

// libxcb's reply waits, seen before libxcb's own: the executable's definitions come first in the
// dynamic linker's search, also for the calls of libxcb and its helper libraries.
extern "C" void* xcb_wait_for_reply(xcb_connection_t* connection, unsigned int request, xcb_generic_error_t** error) {
    // Looked up once, on the first call. The name and signature must match the wrapper's own,
    // since the cast checks neither.
    static auto* const real = counting::next<void*(xcb_connection_t*, unsigned int, xcb_generic_error_t**)>("xcb_wait_for_reply");
    counting::noteWait(connection);
    return real(connection, request, error);
}

// Waits made with 64-bit sequence numbers come through here and would otherwise be missing from
// the round trips.
extern "C" void* xcb_wait_for_reply64(xcb_connection_t* connection, std::uint64_t request, xcb_generic_error_t** error) {
    static auto* const real =
        counting::next<void*(xcb_connection_t*, std::uint64_t, xcb_generic_error_t**)>("xcb_wait_for_reply64");
    counting::noteWait(connection);
    return real(connection, request, error);
}

// The socket calls of libxcb (and of the benchmark's own loops, which count only outside the
// counted stretches), seen before the C library's.
extern "C" int poll(pollfd* descriptors, nfds_t count, int timeout) {
    static auto* const real = counting::next<int(pollfd*, nfds_t, int)>("poll");
    counting::noteCall(counting::CallKind::poll);
    return real(descriptors, count, timeout);
}

extern "C" ssize_t recvmsg(int socket, msghdr* message, int flags) {
    static auto* const real = counting::next<ssize_t(int, msghdr*, int)>("recvmsg");
    // Noted before the call, so a read that finds no data or fails counts too.
    counting::noteCall(counting::CallKind::read);
    return real(socket, message, flags);
}

extern "C" ssize_t recvfrom(int socket, void* buffer, size_t length, int flags, sockaddr* from, socklen_t* fromLength) {
    static auto* const real = counting::next<ssize_t(int, void*, size_t, int, sockaddr*, socklen_t*)>("recvfrom");
    counting::noteCall(counting::CallKind::read);
    return real(socket, buffer, length, flags, from, fromLength);
}

extern "C" ssize_t writev(int descriptor, const iovec* vectors, int count) {
    static auto* const real = counting::next<ssize_t(int, const iovec*, int)>("writev");
    counting::noteCall(counting::CallKind::write);
    return real(descriptor, vectors, count);
}

extern "C" ssize_t sendmsg(int socket, const msghdr* message, int flags) {
    static auto* const real = counting::next<ssize_t(int, const msghdr*, int)>("sendmsg");
    counting::noteCall(counting::CallKind::write);
    return real(socket, message, flags);
}

namespace torvane::bench {
namespace {

// The sequence number of the connection's next request, its own left out of later differences.
std::uint32_t nextRequest(xcb_connection_t* connection) { return xcb_no_operation(connection).sequence + 1; }

// The divisor for the averages, taking one iteration as one press; at least 1, so that a run
// without iterations doesn't divide by zero.
double perPress(const benchmark::State& state) {
    return static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

}  // namespace

// The switch is a plain flag, not a depth: the end of a nested object would also stop the counting
// of the outer one.
CountedCalls::CountedCalls() { counting::countingCalls.store(true, std::memory_order_relaxed); }
CountedCalls::~CountedCalls() { counting::countingCalls.store(false, std::memory_order_relaxed); }

void resetCalls() {
    for (auto& count : counting::calls) count = 0;
}

void reportCalls(benchmark::State& state, const std::string& prefix) {
    const auto presses = perPress(state);
    const auto perPressOf = [&](counting::CallKind kind) {
        return static_cast<double>(counting::calls[static_cast<std::size_t>(kind)].load()) / presses;
    };
    state.counters[prefix + "Polls"] = perPressOf(counting::CallKind::poll);
    state.counters[prefix + "Reads"] = perPressOf(counting::CallKind::read);
    state.counters[prefix + "Writes"] = perPressOf(counting::CallKind::write);
}

RoundTripCount::RoundTripCount(std::initializer_list<xcb_connection_t*> counted) {
    counting::roundTrips = 0;
    for (auto* connection : counted) {
        // Null connections are skipped, so a caller may pass one that was never opened.
        if (connection) connections_.push_back({connection, nextRequest(connection)});
    }
    if (!connections_.empty()) counting::countedConnection = connections_.front().first;
    // Waits are watched on the first two connections; further ones would add to the requests only.
    if (connections_.size() > 1) counting::secondCountedConnection = connections_[1].first;
}

RoundTripCount::~RoundTripCount() {
    counting::countedConnection = nullptr;
    counting::secondCountedConnection = nullptr;
}

// Call it once per object: it ends the watching, and the request it sends itself would be counted
// by a second report.
void RoundTripCount::report(benchmark::State& state) const {
    counting::countedConnection = nullptr;
    counting::secondCountedConnection = nullptr;
    double requests = 0;
    // If the opening no-operation was number 10, first is 11. After five requests (11 to 15) the
    // closing one is 16 and nextRequest gives 17; 17 - 11 - 1 leaves 5.
    for (const auto& [connection, first] : connections_) requests += static_cast<double>(nextRequest(connection) - first) - 1;
    state.counters["roundTrips"] = static_cast<double>(counting::roundTrips.load()) / perPress(state);
    state.counters["requests"] = requests / perPress(state);
}

// Both clocks cover the calling thread alone, so a start and its end must be taken on the same
// thread. Sleeps are voluntary context switches, and page faults join minor and major ones.
ThreadUsageTotals::Mark ThreadUsageTotals::now() {
    timespec cpuTime{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuTime);
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return {std::chrono::seconds(cpuTime.tv_sec) + std::chrono::nanoseconds(cpuTime.tv_nsec),
            std::chrono::seconds(usage.ru_stime.tv_sec) + std::chrono::microseconds(usage.ru_stime.tv_usec), usage.ru_nvcsw,
            usage.ru_minflt + usage.ru_majflt};
}

// Adds the stretch to the totals but returns its CPU time alone, which already includes the system
// part.
std::chrono::nanoseconds ThreadUsageTotals::addSince(const Mark& start) {
    const Mark end = now();
    system += end.system - start.system;
    sleeps += end.sleeps - start.sleeps;
    pageFaults += end.pageFaults - start.pageFaults;
    cpu += end.cpu - start.cpu;
    return end.cpu - start.cpu;
}

void ThreadUsageTotals::report(benchmark::State& state, const std::string& prefix) const {
    const auto presses = perPress(state);
    state.counters[prefix + "CpuMs"] = std::chrono::duration<double, std::milli>(cpu).count() / presses;
    state.counters[prefix + "SystemMs"] = std::chrono::duration<double, std::milli>(system).count() / presses;
    state.counters[prefix + "Sleeps"] = static_cast<double>(sleeps) / presses;
    state.counters[prefix + "PageFaults"] = static_cast<double>(pageFaults) / presses;
}

// Takes a copy because nth_element reorders it. For an even number the upper middle is taken: 1,
// 2, 3 and 10 ms give index 2, so 3 ms.
double medianMs(std::vector<std::chrono::nanoseconds> times) {
    if (times.empty()) return 0;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::ranges::nth_element(times, middle);
    return std::chrono::duration<double, std::milli>(*middle).count();
}

}  // namespace torvane::bench
