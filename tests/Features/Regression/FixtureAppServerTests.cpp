// The fixture app's socket end over stand-in sockets: connections served side by side and answered
// on the owning thread, strangers left unanswered, and failing accepts that pause instead of spin.

#include "Features/Regression/FixtureAppServer.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "OS/LocalSockets.hpp"

namespace torvane::fixture_app_server_tests {
namespace {

using namespace std::chrono_literals;

// A client's connection: its request arrives once the test lets it (an idle client never sends),
// and what the server writes back is kept.
class StandInConnection final : public os::LocalConnection {
public:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<std::string> request;
        bool gaveUp = false;
        std::string written;
        bool finished = false;

        void send(std::string bytes) {
            {
                std::lock_guard lock(mutex);
                request = std::move(bytes);
            }
            changed.notify_all();
        }
        bool waitForAnswer() {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, 10s, [&] { return finished; });
        }
    };

    StandInConnection(std::shared_ptr<State> state, std::uint32_t user) : state_(std::move(state)), user_(user) {}
    std::optional<std::uint32_t> peerUserID() const override { return user_; }
    ReadResult readToEnd(std::size_t, Duration timeout) override {
        std::unique_lock lock(state_->mutex);
        if (!state_->changed.wait_for(lock, std::chrono::duration_cast<std::chrono::milliseconds>(timeout),
                                      [&] { return state_->request.has_value(); })) {
            state_->gaveUp = true;
            return {ReadStatus::timedOut, {}};
        }
        return {ReadStatus::complete, *state_->request};
    }
    bool writeAll(std::string_view bytes) override {
        std::lock_guard lock(state_->mutex);
        state_->written += bytes;
        return true;
    }
    void finishWriting() override {
        {
            std::lock_guard lock(state_->mutex);
            state_->finished = true;
        }
        state_->changed.notify_all();
    }

private:
    std::shared_ptr<State> state_;
    std::uint32_t user_;
};

// Hands out what the test queued: connections, or failed accepts; waits when nothing is queued.
class StandInListener final : public os::LocalListener {
public:
    const std::string& path() const override { return path_; }
    AcceptResult accept() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || !queued_.empty(); });
        if (closed_) return {AcceptStatus::closed, nullptr};
        auto next = std::move(queued_.front());
        queued_.pop_front();
        if (!next) return {AcceptStatus::failed, nullptr};
        return {AcceptStatus::accepted, std::move(next)};
    }
    void close() override {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }
    // The fixture app's server blocks in `accept`; serving from one thread is not asked of it.
    Activity waitForActivity(std::span<const Watch>, bool, Duration) override {
        std::lock_guard lock(mutex_);
        return {.clientWaiting = !queued_.empty(), .closed = closed_, .ready = {}};
    }
    void wake() override {}
    AcceptResult acceptWaiting() override {
        {
            std::lock_guard lock(mutex_);
            if (!closed_ && queued_.empty()) return {AcceptStatus::none, nullptr};
        }
        return accept();
    }

    // A client of `user`; its state for the test.
    std::shared_ptr<StandInConnection::State> connect(std::uint32_t user = 1000) {
        auto state = std::make_shared<StandInConnection::State>();
        push(std::make_unique<StandInConnection>(state, user));
        return state;
    }
    void failAccepts(int count) {
        for (int index = 0; index < count; ++index) push(nullptr);
    }

private:
    void push(std::unique_ptr<os::LocalConnection> connection) {
        {
            std::lock_guard lock(mutex_);
            queued_.push_back(std::move(connection));
        }
        changed_.notify_all();
    }

    std::string path_ = "/stand-in/fixture.sock";
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<os::LocalConnection>> queued_;
    bool closed_ = false;
};

class FixtureAppServerTest : public ::testing::Test {
protected:
    // Waits until a request has woken the owning thread, then answers what is waiting.
    void answerOnce(const FixtureAppServer::Answer& answer) {
        {
            std::unique_lock lock(wakeMutex);
            ASSERT_TRUE(woken.wait_for(lock, 10s, [&] { return wakes > 0; })) << "no request woke the owner";
            --wakes;
        }
        server.answerWaiting(answer);
    }

    StandInListener listener;
    std::mutex wakeMutex;
    std::condition_variable woken;
    int wakes = 0;
    // The accept thread's pauses, in order.
    std::mutex pauseMutex;
    std::condition_variable paused;
    std::vector<Duration> pauses;
    FixtureAppServer server{listener, 1000,
                            [this] {
                                {
                                    std::lock_guard lock(wakeMutex);
                                    ++wakes;
                                }
                                woken.notify_all();
                            },
                            FixtureAppServer::Limits{.requestReadTimeout = 30s},
                            [this](Duration pause) {
                                {
                                    std::lock_guard lock(pauseMutex);
                                    pauses.push_back(pause);
                                }
                                paused.notify_all();
                            }};
};

// Ten clients that connect and never send do not keep the harness's request from its answer, and
// the answer is made on the owning thread.
TEST_F(FixtureAppServerTest, ARequestBehindIdleClientsIsAnsweredOnTheOwningThread) {
    server.start();
    std::vector<std::shared_ptr<StandInConnection::State>> idle;
    for (int index = 0; index < 10; ++index) idle.push_back(listener.connect());
    const auto harness = listener.connect();
    harness->send(R"({"command":"ping"})");
    const auto owner = std::this_thread::get_id();
    std::optional<std::thread::id> answeredOn;
    answerOnce([&](std::string_view request) {
        answeredOn = std::this_thread::get_id();
        return "answer to " + std::string(request);
    });
    ASSERT_TRUE(harness->waitForAnswer());
    EXPECT_EQ(harness->written, R"(answer to {"command":"ping"})");
    EXPECT_EQ(answeredOn, owner);
    server.stop();
    for (const auto& client : idle) {
        EXPECT_TRUE(client->written.empty());
        client->send("late");  // ends its serving thread, unanswered
    }
}

TEST_F(FixtureAppServerTest, AnotherUsersClientIsNeverAnswered) {
    server.start();
    const auto stranger = listener.connect(1001);
    stranger->send("{}");
    const auto harness = listener.connect();
    harness->send("ping");
    answerOnce([](std::string_view request) { return std::string(request); });
    ASSERT_TRUE(harness->waitForAnswer());
    EXPECT_EQ(harness->written, "ping");
    EXPECT_TRUE(stranger->written.empty());
    server.stop();
}

// No descriptors left: each failed accept in a row pauses twice as long as the one before, up to
// the longest pause, and a success starts the doubling again.
TEST_F(FixtureAppServerTest, FailingAcceptsPauseLongerEachTimeInsteadOfSpinning) {
    listener.failAccepts(7);
    const auto client = listener.connect();
    listener.failAccepts(2);
    server.start();
    const std::vector<Duration> expected{100ms, 200ms, 400ms, 800ms, 1600ms, 2s, 2s, 100ms, 200ms};
    {
        std::unique_lock lock(pauseMutex);
        paused.wait_for(lock, 10s, [&] { return pauses.size() >= expected.size(); });
        EXPECT_EQ(pauses, expected);
    }
    server.stop();
    client->send("late");
}

}  // namespace
}  // namespace torvane::fixture_app_server_tests
