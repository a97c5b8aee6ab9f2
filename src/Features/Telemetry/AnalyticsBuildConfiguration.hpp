#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// The outside services this build was configured with (CMake cache variables); none is built in.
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
