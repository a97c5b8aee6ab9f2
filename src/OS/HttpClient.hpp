#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace torvane::os {

struct HttpRequest {
    std::string url;
    std::string method = "POST";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout{60'000};
};

struct HttpResponse {
    long statusCode = 0;
    std::string body;
};

// The request never got an answer: no connection, a time-out, a refused address. `what()` is a
// full sentence the user may see.
class HttpTransportError : public std::runtime_error {
public:
    enum class Kind { cannotConnect, timedOut, refusedAddress, other };

    HttpTransportError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// One HTTP exchange at a time, blocking the caller until the answer or the time-out: call it from
// a worker, never from the main thread. Only http and https addresses are followed, redirects are
// not, a secure peer's certificate is always checked, and the answer's body is read up to a limit.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Any answer with a status, whatever the status, is returned; everything else throws
    // `HttpTransportError`.
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

}  // namespace torvane::os
