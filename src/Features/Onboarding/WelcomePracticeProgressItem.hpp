#pragma once

#include <string>

namespace torvane {

// One tile of a practice's progress row: a stable key of the step ("left") and the short title the
// tile shows ("Left"), an English text the views localize.
struct WelcomePracticeProgressItem {
    std::string id;
    std::string title;

    bool operator==(const WelcomePracticeProgressItem&) const = default;
};

}  // namespace torvane
