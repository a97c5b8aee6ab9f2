#include <dlfcn.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "OS/Linux/CurlHttpClient.hpp"

namespace torvane::os::curl_http_client_tests {
namespace {

using namespace std::chrono_literals;

bool networkLibraryLoaded() { return ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

// A start makes the client and sends nothing: the library and its global set-up wait for the first
// request. Checked in a process of its own, where no other test has sent anything yet.
TEST(CurlHttpClientDeathTest, TheNetworkLibraryIsLoadedAtTheFirstRequestNotWhenTheClientIsMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CurlHttpClient client;
            const bool loadedWhenMade = networkLibraryLoaded();
            HttpRequest request;
            request.method = "GET";
            // Port 1 on this machine: refused at once, nothing leaves it.
            request.url = "http://127.0.0.1:1/";
            request.timeout = 2s;
            bool refused = false;
            try {
                (void)client.send(request);
            } catch (const HttpTransportError& error) {
                refused = error.kind() == HttpTransportError::Kind::cannotConnect;
            }
            std::_Exit(!loadedWhenMade && refused && networkLibraryLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace torvane::os::curl_http_client_tests
