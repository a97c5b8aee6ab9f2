#pragma once

#include <cstddef>

#include "OS/HttpClient.hpp"

namespace torvane::os {

// HTTP over libcurl: one easy handle per request, so calls from several threads never share one.
// The library is loaded and set up at the first request, not when the client is made: a start
// sends nothing. Without it every request fails with a transport error.
class CurlHttpClient final : public HttpClient {
public:
    // Answers longer than this are cut off with an error: nothing we talk to answers at length.
    static constexpr std::size_t maximumResponseSize = 1024 * 1024;

    CurlHttpClient();
    HttpResponse send(const HttpRequest& request) override;
};

}  // namespace torvane::os
