#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "OS/HttpClient.hpp"

namespace torvane::http_client_tests {
namespace {

TEST(WebAddressTest, HttpsEverywhereAndPlainHttpOnlyToTheLoopbackAddress) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://feedback.example.com/api/contact", true},
        {"HTTPS://feedback.example.com", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.45.3.9/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"http://feedback.example.com/api/contact", false},
        {"http://128.0.0.1/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://127.0.0/x", false},
        {"http://127.0.0.-1/x", false},
        {"feedback.example.com/api/contact", false},
        {"127.0.0.1:8080/x", false},
        {"ftp://feedback.example.com/x", false},
        {"file:///etc/passwd", false},
        {"https:///x", false},
        {"", false},
    };
    for (const auto& [url, usable] : cases) EXPECT_EQ(os::isUsableWebAddress(url), usable) << url;
}

}  // namespace
}  // namespace torvane::http_client_tests
