#include "Features/Regression/FixtureAppServer.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "Features/CommandAPI/AcceptFailureBackoff.hpp"
#include "Features/Regression/FixtureIPCSocketClient.hpp"
#include "Foundation/ConcurrentQueue.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {

namespace {

using SteadyClock = std::chrono::steady_clock;

// One read request, carried to the owning thread and its answer back.
class FixtureRequestBox {
public:
    explicit FixtureRequestBox(std::string request) : request_(std::move(request)) {}

    const std::string& request() const { return request_; }

    void deliver(std::optional<std::string> answer) {
        {
            std::lock_guard lock(mutex_);
            answer_ = std::move(answer);
            delivered_ = true;
        }
        deliveredSignal_.notify_one();
    }

    // Nothing when no answer came in time, or the server stopped first.
    std::optional<std::string> wait(Duration timeout) {
        std::unique_lock lock(mutex_);
        const auto limit = std::chrono::duration_cast<SteadyClock::duration>(timeout);
        if (!deliveredSignal_.wait_for(lock, limit, [this] { return delivered_; })) return std::nullopt;
        return std::move(answer_);
    }

private:
    const std::string request_;
    std::mutex mutex_;
    std::condition_variable deliveredSignal_;
    bool delivered_ = false;
    std::optional<std::string> answer_;
};

}  // namespace

namespace detail {

// What the serving threads share with the server; it outlives the server while they run.
struct FixtureAppServerShared {
    FixtureAppServerShared(std::uint32_t userID, std::function<void()> wake, FixtureAppServer::Limits limits)
        : userID(userID), wake(std::move(wake)), limits(limits) {}

    const std::uint32_t userID;
    const std::function<void()> wake;
    const FixtureAppServer::Limits limits;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    std::size_t serving = 0;
    std::deque<std::shared_ptr<FixtureRequestBox>> waiting;

    void endServing() {
        {
            std::lock_guard lock(mutex);
            --serving;
        }
        changed.notify_all();
    }
};

}  // namespace detail

namespace {

using Shared = detail::FixtureAppServerShared;

void serveFixtureConnection(const std::shared_ptr<Shared>& shared, os::LocalConnection& connection) {
    if (connection.peerUserID() != shared->userID) return;
    auto request = connection.readToEnd(FixtureIPCSocketClient::maximumMessageBytes, shared->limits.requestReadTimeout);
    if (request.status != os::LocalConnection::ReadStatus::complete) return;
    auto box = std::make_shared<FixtureRequestBox>(std::move(request.bytes));
    {
        std::lock_guard lock(shared->mutex);
        if (!shared->running) return;
        shared->waiting.push_back(box);
    }
    shared->wake();
    const auto answer = box->wait(shared->limits.answerTimeout);
    if (!answer) return;
    (void)connection.writeAll(*answer);
    connection.finishWriting();
}

}  // namespace

FixtureAppServer::FixtureAppServer(os::LocalListener& listener, std::uint32_t userID, std::function<void()> wake,
                                   Limits limits, Pause pause)
    : listener_(listener),
      shared_(std::make_shared<Shared>(userID, std::move(wake), limits)),
      connections_(std::make_unique<ConcurrentQueue>("dev.brandvik.Torvane.fixture-connections")),
      pause_(std::move(pause)) {
    if (!pause_) {
        pause_ = [shared = shared_](Duration pause) {
            std::unique_lock lock(shared->mutex);
            shared->changed.wait_for(lock, std::chrono::duration_cast<SteadyClock::duration>(pause),
                                     [&] { return !shared->running; });
        };
    }
}

FixtureAppServer::~FixtureAppServer() { stop(); }

void FixtureAppServer::start() {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->running) return;
        shared_->running = true;
    }
    acceptThread_ = std::thread([this] { acceptConnections(); });
}

void FixtureAppServer::stop() {
    std::deque<std::shared_ptr<FixtureRequestBox>> unanswered;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->running = false;
        unanswered.swap(shared_->waiting);
    }
    shared_->changed.notify_all();
    listener_.close();
    if (acceptThread_.joinable()) acceptThread_.join();
    for (const auto& box : unanswered) box->deliver(std::nullopt);
}

void FixtureAppServer::answerWaiting(const Answer& answer) {
    std::deque<std::shared_ptr<FixtureRequestBox>> taken;
    {
        std::lock_guard lock(shared_->mutex);
        taken.swap(shared_->waiting);
    }
    for (const auto& box : taken) box->deliver(answer(box->request()));
}

std::size_t FixtureAppServer::servingCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->serving;
}

bool FixtureAppServer::awaitServingRoom() {
    std::unique_lock lock(shared_->mutex);
    const auto maximum = std::max<std::size_t>(shared_->limits.maximumConnectionsServed, 1);
    shared_->changed.wait(lock, [&] { return shared_->serving < maximum || !shared_->running; });
    if (!shared_->running) return false;
    ++shared_->serving;
    return true;
}

void FixtureAppServer::acceptConnections() {
    AcceptFailureBackoff backoff(shared_->limits.acceptRetryFirstPause, shared_->limits.acceptRetryLongestPause);
    for (;;) {
        // Room for the next connection is taken before it is accepted: until then it waits in the
        // listen queue.
        if (!awaitServingRoom()) return;
        auto accepted = listener_.accept();
        if (accepted.status != os::LocalListener::AcceptStatus::accepted) shared_->endServing();
        switch (accepted.status) {
            case os::LocalListener::AcceptStatus::accepted:
                backoff.succeeded();
                try {
                    // A work item must be copyable; the connection closes when the item is done.
                    connections_->async(
                        [shared = shared_, connection = std::shared_ptr(std::move(accepted.connection))] {
                            struct Ending {
                                Shared& shared;
                                ~Ending() { shared.endServing(); }
                            } ending{*shared};
                            serveFixtureConnection(shared, *connection);
                        });
                } catch (const std::system_error&) {
                    shared_->endServing();
                }
                break;
            case os::LocalListener::AcceptStatus::closed: return;
            // A blocking accept does not answer `none`; were it to, it is waited out as a failure.
            case os::LocalListener::AcceptStatus::none:
            case os::LocalListener::AcceptStatus::failed: {
                {
                    std::lock_guard lock(shared_->mutex);
                    if (!shared_->running) return;
                }
                pause_(backoff.failed().pause);
                break;
            }
        }
    }
}

}  // namespace torvane
