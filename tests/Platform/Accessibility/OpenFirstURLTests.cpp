/*
 * Checks which texts count as openable and that openFirstURL works down a list until one opens.
 * The desktop's journal shows what was tried: a text that is no URL leaves no event, a refused one
 * leaves a failure, and the first success ends the run.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Accessibility/OpenFirstURL.hpp"

namespace torvane::open_first_url_tests {
namespace {

TEST(OpenFirstURLTests, OnlyTextsAURLCanCarryCount) {
    struct Case {
        const char* text;
        bool openable;
    };
    // A percent sign needs two hex digits after it, so %20 passes while %zz and the cut-off %4 do
    // not; the accented letter is refused because its bytes are raw, not percent-encoded.
    const Case cases[] = {
        {"https://example.org/a?b=c#d", true},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility", true},
        {"mailto:someone@example.org", true},
        {"file:///Users/simulated/My%20Files/", true},
        {"", false},
        {"no scheme here", false},
        {"://missing", false},
        {"1http://digit.first", false},
        {"ht tp://space.in.scheme", false},
        {"https://example.org/with space", false},
        {"https://example.org/<tag>", false},
        {"https://example.org/%zz", false},
        {"https://example.org/%4", false},
        {"https://example.org/caf\xC3\xA9", false},
        {"https://example.org/\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOpenableURLText(c.text), c.openable) << c.text;
}

TEST(OpenFirstURLTests, SkipsTextsThatAreNoURLAndStopsAtTheFirstThatOpens) {
    os::SimulatedWorld world{os::DesktopBuilder().display(Rect(0, 0, 1440, 900))};
    // The text refused:first is well formed, so it is really tried and fails.
    world.desktop.launches().refuseURL("refused:");
    const std::vector<std::string> urls{"not a url", "refused:first", "https://example.org/", "https://example.com/"};
    openFirstURL(urls, world.desktop.workspace());
    std::vector<std::string> journal;
    for (const auto& event : world.desktop.journal()) journal.push_back(describe(event));
    EXPECT_EQ(journal, (std::vector<std::string>{"openFailed pid=0 refused:first", "urlOpened pid=0 https://example.org/"}));
}

}  // namespace
}  // namespace torvane::open_first_url_tests
