#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/CancellationError.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/Task.hpp"

namespace torvane::testing {

inline constexpr const char* cancelledText = "The task was cancelled.";

// A task world driven by hand: the manual executor and clock, and a log the tasks write to.
class TaskTest : public ::testing::Test {
protected:
    MonotonicTime at(Duration offset) const { return MonotonicTime{} + offset; }

    // The text of what the finished task threw, or "no failure".
    template <typename T>
    static std::string failureOf(const TaskHandle<T>& handle) {
        try {
            handle.result();
        } catch (const CancellationError& cancelled) {
            return cancelled.what();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no failure";
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    TaskContext context{executor, clock};
    std::vector<std::string> log;
};

// Counts its live copies, to see that frames and captures are freed.
struct Probe {
    std::shared_ptr<int> alive;
    explicit Probe(std::shared_ptr<int> counter) : alive(std::move(counter)) { ++*alive; }
    Probe(const Probe& other) : alive(other.alive) { ++*alive; }
    ~Probe() { --*alive; }
};

}  // namespace torvane::testing
