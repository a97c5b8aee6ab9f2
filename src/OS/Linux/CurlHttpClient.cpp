#include "OS/Linux/CurlHttpClient.hpp"

#include <functional>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>

namespace torvane::os {
namespace {

constexpr const char* refusedAddressSentence = "The server address is not a web address that can be used.";

struct ResponseBuffer {
    std::string body;
    bool overflowed = false;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& buffer = *static_cast<ResponseBuffer*>(context);
    const std::size_t length = size * count;
    if (buffer.body.size() + length > CurlHttpClient::maximumResponseSize) {
        buffer.overflowed = true;
        return 0;  // makes libcurl stop with a write error
    }
    buffer.body.append(data, length);
    return length;
}

HttpTransportError::Kind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return HttpTransportError::Kind::timedOut;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION: return HttpTransportError::Kind::cannotConnect;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return HttpTransportError::Kind::refusedAddress;
        case CURLE_ABORTED_BY_CALLBACK: return HttpTransportError::Kind::cancelled;
        default: return HttpTransportError::Kind::other;
    }
}

std::string describeCurlError(CURLcode code, const char* detail) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "The server did not answer in time.";
        case CURLE_COULDNT_RESOLVE_HOST: return "The server's address could not be found.";
        case CURLE_COULDNT_CONNECT: return "Could not connect to the server.";
        case CURLE_PEER_FAILED_VERIFICATION: return "The server's certificate could not be verified.";
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return refusedAddressSentence;
        case CURLE_ABORTED_BY_CALLBACK: return "The request was given up.";
        default:
            return fmt::format("The request failed: {}.", detail && *detail ? detail : curl_easy_strerror(code));
    }
}

// libcurl asks this while the exchange is under way, also while nothing arrives; a non-zero answer
// ends the exchange with CURLE_ABORTED_BY_CALLBACK.
int askWhetherToGiveUp(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& shouldGiveUp = *static_cast<const std::function<bool()>*>(context);
    return shouldGiveUp() ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    // Global set-up is not thread-safe in older libcurl; done once, before any handle exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
    // Checked here rather than left to libcurl, which takes an address without a scheme as http.
    if (!isUsableWebAddress(request.url)) throw HttpTransportError(HttpTransportError::Kind::refusedAddress, refusedAddressSentence);
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle) throw HttpTransportError(HttpTransportError::Kind::other, "The request could not be prepared.");
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers) {
        headerList = curl_slist_append(headerList, fmt::format("{}: {}", name, value).c_str());
    }
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, &curl_slist_free_all);
    ResponseBuffer buffer;
    char errorDetail[CURL_ERROR_SIZE] = {};
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorDetail);
    if (request.shouldGiveUp) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &askWhetherToGiveUp);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request.shouldGiveUp);
    }
    const CURLcode code = curl_easy_perform(curl);
    if (buffer.overflowed) {
        throw HttpTransportError(HttpTransportError::Kind::other, "The server's answer was longer than expected.");
    }
    if (code != CURLE_OK) throw HttpTransportError(kindOf(code), describeCurlError(code, errorDetail));
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return {status, std::move(buffer.body)};
}

}  // namespace torvane::os
