#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane::os {

struct HttpRequest {
    std::string url;
    std::string method = "POST";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout{60'000};
    // Asked now and then while the exchange is under way (at least about once a second, even while
    // nothing arrives); true gives it up with an `HttpTransportError` of the kind `cancelled`.
    std::function<bool()> shouldGiveUp{};
};

struct HttpResponse {
    long statusCode = 0;
    std::string body;
};

// The request never got an answer: no connection, a time-out, a refused address. `what()` is a
// full sentence the user may see.
class HttpTransportError : public std::runtime_error {
public:
    enum class Kind { cannotConnect, timedOut, refusedAddress, cancelled, other };

    HttpTransportError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Whether an address may be sent to: an https address with a host, or plain http to this machine's
// own loopback address (127.0.0.0/8, "localhost", "::1"), which never leaves the machine. Anything
// else (http to another host, another scheme, no scheme at all) would send what the user wrote in
// the clear, or somewhere nobody meant.
bool isUsableWebAddress(std::string_view url);

// One HTTP exchange at a time, blocking the caller until the answer or the time-out: call it from
// a worker, never from the main thread. Only addresses that `isUsableWebAddress` accepts are sent
// to (any other is refused with "The server address is not a web address that can be used."),
// redirects are not followed, a secure peer's certificate is always checked, and the answer's body
// is read up to a limit.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Any answer with a status, whatever the status, is returned; everything else throws
    // `HttpTransportError`.
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

}  // namespace torvane::os
