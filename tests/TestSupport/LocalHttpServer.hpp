#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Debian's cpp-httplib is a compiled library built with these; its header must be read the same way.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

namespace torvane::testing {

// An HTTP server on a free loopback port for the length of a test, so clients that talk to a
// web service are tested without leaving the machine. It keeps every request it receives and
// answers each POST with what `respond` says (by default 200 and an empty JSON object).
class LocalHttpServer {
public:
    struct Request {
        std::string path;
        std::string body;
        std::string contentType;
        std::string accept;
    };
    struct Answer {
        int status = 200;
        std::string body = "{}";
        // Waits this long before answering, to make a client give up.
        std::chrono::milliseconds delay{0};
        // Answers only once `releaseHeldAnswers` is called (or the server goes), to keep an
        // exchange under way for as long as a test needs.
        bool held = false;
    };

    LocalHttpServer() {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back({request.path, request.body, request.get_header_value("Content-Type"),
                                     request.get_header_value("Accept")});
                answer = respond_ ? respond_(requests_.back()) : Answer{};
                received_.notify_all();
            }
            if (answer.held) {
                std::unique_lock lock(mutex_);
                received_.wait(lock, [this] { return released_; });
            }
            if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping a server that has not begun to listen would leave its thread listening.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LocalHttpServer() {
        releaseHeldAnswers();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void respond(std::function<Answer(const Request&)> respond) {
        std::lock_guard lock(mutex_);
        respond_ = std::move(respond);
    }
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Waits until at least `count` requests came (false when they did not within the time).
    bool waitForRequests(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return received_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
    }
    void releaseHeldAnswers() {
        std::lock_guard lock(mutex_);
        released_ = true;
        received_.notify_all();
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable received_;
    bool released_ = false;
    std::vector<Request> requests_;
    std::function<Answer(const Request&)> respond_;
};

}  // namespace torvane::testing
