#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "Foundation/Clock.hpp"

namespace torvane {

class ConcurrentQueue;

namespace os {
class LocalListener;
}

namespace detail {
struct FixtureAppServerShared;
}

// The socket end of a fixture app: one request per connection, answered on the thread that owns
// the app's windows.
//
// Connections are accepted on a thread of their own and each is read and written on a thread of
// its own, up to `maximumConnectionsServed` at once (the next ones wait in the listen queue): a
// client that connects and sends nothing holds up only itself, never the harness's request behind
// it. A read request waits until the owning thread runs `answerWaiting`; `wake`, called from the
// serving thread, tells that thread there is one. Only connections of this user's processes are
// answered. A failing accept (no descriptors left, say) pauses, from the first pause doubling to
// the longest while the failures go on, rather than spinning a core (`AcceptFailureBackoff`).
class FixtureAppServer {
public:
    struct Limits {
        std::size_t maximumConnectionsServed = 16;
        Duration requestReadTimeout = std::chrono::seconds(5);
        // How long a read request waits for its answer before the connection is closed unanswered.
        Duration answerTimeout = std::chrono::seconds(10);
        Duration acceptRetryFirstPause = std::chrono::milliseconds(100);
        Duration acceptRetryLongestPause = std::chrono::seconds(2);
    };
    // Blocks the accept thread for a pause after a failed accept; returns early when the server
    // stops. The default waits on the server's own clock-free condition.
    using Pause = std::function<void(Duration)>;
    using Answer = std::function<std::string(std::string_view request)>;

    // `listener` must outlive the server; `wake` may be called from any thread.
    FixtureAppServer(os::LocalListener& listener, std::uint32_t userID, std::function<void()> wake, Limits limits,
                     Pause pause = {});
    // Stops.
    ~FixtureAppServer();
    FixtureAppServer(const FixtureAppServer&) = delete;
    FixtureAppServer& operator=(const FixtureAppServer&) = delete;

    void start();
    // Closes the listener and waits for the accept thread; requests still waiting are not answered.
    void stop();

    // On the owning thread: answers every request read so far, in the order they were read.
    void answerWaiting(const Answer& answer);

    // Connections being read, answered or written now.
    std::size_t servingCount() const;

private:
    void acceptConnections();
    bool awaitServingRoom();

    os::LocalListener& listener_;
    std::shared_ptr<detail::FixtureAppServerShared> shared_;
    // Each connection is served on a thread of its own; running ones finish after the queue goes.
    std::unique_ptr<ConcurrentQueue> connections_;
    Pause pause_;
    std::thread acceptThread_;
};

}  // namespace torvane
