#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// The outside services this build was configured with (CMake cache variables); none is built in.
//
// They reach this one file only. Without a key and host the analytics client gets the inert sink
// and counts nothing; with them `PostHogHttpSink` posts each event as JSON on its own queue through
// `os::HttpClient` (libcurl: https only, plain http to the loopback address alone, no redirects,
// peers verified, answers capped). An address of another scheme, or of none, is refused with "The
// server address is not a web address that can be used." (the sink logs it once at set-up, the
// Feedback page shows it). Without a feedback address the feedback client is the unavailable one.
// Tests talk to a local server on a free loopback port (`tests/TestSupport/LocalHttpServer.hpp`);
// nothing leaves the machine.
struct AnalyticsBuildConfiguration {
    std::optional<std::string> analyticsProjectKey;
    std::optional<std::string> analyticsHost;
    std::optional<std::string> feedbackURL;

    static AnalyticsBuildConfiguration current();
};

// A configured text as it is used: trimmed, and nothing when it is blank or an unexpanded
// placeholder of the build ("$(NAME)", "${NAME}", "@NAME@").
std::optional<std::string> configurationString(std::string_view text);

}  // namespace torvane
