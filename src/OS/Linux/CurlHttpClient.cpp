/*
 * Carries out one blocking HTTP exchange per call, through libcurl functions looked up at run
 * time. A request passes the address check, then gets its own handle, header list and options; the
 * outcome becomes either a response or an HttpTransportError with a kind and a sentence for the
 * user. The two callbacks run inside easyPerform and reach the response buffer and the caller's
 * give-up function through raw pointers, so both must outlive that call. Only the loaded library
 * is shared between requests, and it is not changed after set-up.
 */
#include "OS/Linux/CurlHttpClient.hpp"

#include <dlfcn.h>

#include <functional>
#include <memory>

#include <curl/curl.h>
#include <fmt/format.h>

namespace torvane::os {
namespace {

constexpr const char* refusedAddressSentence = "The server address is not a web address that can be used.";

// libcurl, loaded at the first request: most runs send nothing for a while, and the library with
// everything it loads in turn (TLS, compression, name and directory services) and its global
// set-up would otherwise be paid by every start.
struct CurlLibrary {
    // The types come from curl's own declarations inside decltype, which is not evaluated, so
    // naming the functions here does not make the program link against libcurl.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

// Function is deduced from the member passed in, so the cast fits that member's signature. A
// missing symbol leaves the member null and answers false.
template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Loaded and set up once, before any handle exists (global set-up is not thread-safe in older
// libcurl); nothing when the library cannot be loaded, and then every request fails.
const CurlLibrary* curlLibrary() {
    // A function-local static is initialised once, and threads arriving meanwhile wait for it. A
    // null result is kept too: after a failed load, later requests do not try again.
    static const std::unique_ptr<const CurlLibrary> loaded = []() -> std::unique_ptr<const CurlLibrary> {
        // RTLD_NOW resolves the library's undefined functions here, so a broken installation fails
        // at loading rather than in the middle of a request.
        void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        auto curl = std::make_unique<CurlLibrary>();
        const bool bound = bind(library, "curl_global_init", curl->globalInit) &&
                           bind(library, "curl_easy_init", curl->easyInit) &&
                           bind(library, "curl_easy_cleanup", curl->easyCleanup) &&
                           bind(library, "curl_easy_setopt", curl->easySetopt) &&
                           bind(library, "curl_easy_perform", curl->easyPerform) &&
                           bind(library, "curl_easy_getinfo", curl->easyGetinfo) &&
                           bind(library, "curl_easy_strerror", curl->easyStrerror) &&
                           bind(library, "curl_slist_append", curl->slistAppend) &&
                           bind(library, "curl_slist_free_all", curl->slistFreeAll);
        // The order matters: globalInit may be null when binding failed, and is called only after
        // every symbol was found.
        if (!bound || curl->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        // Kept loaded for the life of the process, as a linked library would be.
        return curl;
    }();
    return loaded.get();
}

struct ResponseBuffer {
    std::string body;
    bool overflowed = false;
};

// libcurl hands over the body in pieces, and a return value other than the piece's length ends the
// transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& buffer = *static_cast<ResponseBuffer*>(context);
    const std::size_t length = size * count;
    // The limit itself is still accepted: with 1048570 bytes held, a piece of 6 fits exactly and a
    // piece of 7 sets the flag.
    if (buffer.body.size() + length > CurlHttpClient::maximumResponseSize) {
        buffer.overflowed = true;
        return 0;  // makes libcurl stop with a write error
    }
    buffer.body.append(data, length);
    return length;
}

// Groups libcurl's codes by what a caller can act on. Failures of name lookup, connection, TLS and
// certificate all count as cannotConnect.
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

// The detail is the request's error buffer; when it is empty, libcurl's general text for the code
// is used. A proxy lookup or TLS handshake failure has no sentence of its own and takes this
// default path, although kindOf files it under cannotConnect.
std::string describeCurlError(const CurlLibrary& curl, CURLcode code, const char* detail) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "The server did not answer in time.";
        case CURLE_COULDNT_RESOLVE_HOST: return "The server's address could not be found.";
        case CURLE_COULDNT_CONNECT: return "Could not connect to the server.";
        case CURLE_PEER_FAILED_VERIFICATION: return "The server's certificate could not be verified.";
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return refusedAddressSentence;
        case CURLE_ABORTED_BY_CALLBACK: return "The request was given up.";
        default:
            return fmt::format("The request failed: {}.", detail && *detail ? detail : curl.easyStrerror(code));
    }
}

// libcurl asks this while the exchange is under way, also while nothing arrives; a non-zero answer
// ends the exchange with CURLE_ABORTED_BY_CALLBACK.
int askWhetherToGiveUp(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& shouldGiveUp = *static_cast<const std::function<bool()>*>(context);
    return shouldGiveUp() ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient() = default;

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
    // Checked here rather than left to libcurl, which takes an address without a scheme as http.
    if (!isUsableWebAddress(request.url)) throw HttpTransportError(HttpTransportError::Kind::refusedAddress, refusedAddressSentence);
    // Asked for only after the address check, so a refused address does not load the library.
    const CurlLibrary* library = curlLibrary();
    if (!library) {
        throw HttpTransportError(HttpTransportError::Kind::other,
                                 "The request could not be prepared: the network library could not be loaded.");
    }
    const CurlLibrary& lib = *library;
    const std::unique_ptr<CURL, decltype(lib.easyCleanup)> handle(lib.easyInit(), lib.easyCleanup);
    if (!handle) throw HttpTransportError(HttpTransportError::Kind::other, "The request could not be prepared.");
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers) {
        // libcurl copies the string, so the temporary may go. The first append, on a null list,
        // creates it.
        headerList = lib.slistAppend(headerList, fmt::format("{}: {}", name, value).c_str());
    }
    // libcurl keeps only a pointer to this list, so it has to live until easyPerform returns.
    const std::unique_ptr<curl_slist, decltype(lib.slistFreeAll)> headers(headerList, lib.slistFreeAll);
    ResponseBuffer buffer;
    // Starts zeroed so that describeCurlError can tell "no detail" from a message.
    char errorDetail[CURL_ERROR_SIZE] = {};
    CURL* curl = handle.get();
    lib.easySetopt(curl, CURLOPT_URL, request.url.c_str());
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: the caller receives the 3xx status itself.
    lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable when several
    // threads send requests.
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate match the host name, in addition to the trust check above.
    lib.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Limits the whole exchange, connecting included; libcurl takes 0 as no limit. The option is
    // read as a long through variadic arguments, hence the cast.
    lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // This changes only the method word; sending a body is switched on by the POST options below.
    lib.easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "POST") {
        // The body is not copied, so it stays in the caller's request during the transfer. The
        // explicit size lets it contain zero bytes, where libcurl would otherwise measure it with
        // strlen.
        lib.easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    lib.easySetopt(curl, CURLOPT_HTTPHEADER, headers.get());
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &buffer);
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorDetail);
    // Installed only when a function was given, since calling an empty std::function throws.
    if (request.shouldGiveUp) {
        lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &askWhetherToGiveUp);
        lib.easySetopt(curl, CURLOPT_XFERINFODATA, &request.shouldGiveUp);
    }
    const CURLcode code = lib.easyPerform(curl);
    // Tested before the code, because the cut-off also surfaces as a write error, which would give
    // a less telling message.
    if (buffer.overflowed) {
        throw HttpTransportError(HttpTransportError::Kind::other, "The server's answer was longer than expected.");
    }
    if (code != CURLE_OK) throw HttpTransportError(kindOf(code), describeCurlError(lib, code, errorDetail));
    // An HTTP error such as 404 is still a completed exchange and is returned as a response. The
    // variable must be a long, as libcurl writes one through the pointer.
    long status = 0;
    lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return {status, std::move(buffer.body)};
}

}  // namespace torvane::os
