#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "OS/LocalSockets.hpp"

namespace torvane::testing {

// A fixture app's socket end for tests: listens at `path` and answers each request with what
// `answer` makes of its bytes, on a thread of its own. An answer of nothing keeps the connection
// open without a byte until the peer is destroyed, as a fixture that hangs would.
class LoopbackFixturePeer {
public:
    using Answer = std::function<std::optional<std::string>(const std::string& request)>;

    LoopbackFixturePeer(os::LocalSockets& sockets, const std::string& path, Answer answer) : answer_(std::move(answer)) {
        auto listener = sockets.listen(path, 4);
        if (!listener) throw std::runtime_error("The loopback fixture could not listen at " + path);
        listener_ = std::move(*listener);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackFixturePeer() {
        release_.set_value();
        listener_->close();
        thread_.join();
    }
    LoopbackFixturePeer(const LoopbackFixturePeer&) = delete;
    LoopbackFixturePeer& operator=(const LoopbackFixturePeer&) = delete;

    // The last request as it arrived.
    std::string lastRequest() const {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }

private:
    void serve() {
        const std::shared_future<void> released = release_.get_future().share();
        for (;;) {
            auto accepted = listener_->accept();
            if (accepted.status != os::LocalListener::AcceptStatus::accepted) return;
            auto& connection = *accepted.connection;
            auto request = connection.readToEnd(4 * 1024 * 1024, std::chrono::seconds(30));
            {
                std::lock_guard lock(mutex_);
                lastRequest_ = request.bytes;
            }
            std::optional<std::string> reply;
            try {
                reply = answer_(request.bytes);
            } catch (...) {
                continue;  // a request the test did not expect: closed without an answer
            }
            if (reply) {
                (void)connection.writeAll(*reply);
            } else {
                released.wait();
                return;
            }
        }
    }

    Answer answer_;
    std::unique_ptr<os::LocalListener> listener_;
    std::promise<void> release_;
    mutable std::mutex mutex_;
    std::string lastRequest_;
    std::thread thread_;
};

}  // namespace torvane::testing
